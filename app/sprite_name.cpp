#include "sprite_name.h"

std::string make_output_name(std::string_view input_path, PathStyle style) {
    const std::size_t name_start = file_name_start(input_path, style);

    const std::string_view folder = input_path.substr(0, name_start);
    std::string_view name = input_path.substr(name_start);
    const std::size_t first_kept = name.find_first_not_of('.');
    if (first_kept == std::string_view::npos) {
        return "";
    }
    name.remove_prefix(first_kept);
    name = name.substr(0, name.find('.'));

    std::string output(folder);
    output += name;
    output += ".spr";
    return output;
}
