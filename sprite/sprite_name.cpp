/*
 * Builds the output path by cutting the string alone: the folder is copied as given and just the
 * file name after it is shortened.
 */
#include "sprite_name.h"

std::string make_output_name(std::string_view input_path, PathStyle style) {
    const std::string_view separators = style == PathStyle::windows ? "/\\:" : "/";
    const std::size_t last_separator = input_path.find_last_of(separators);
    const std::size_t name_start = last_separator == std::string_view::npos ? 0 : last_separator + 1;

    const std::string_view folder = input_path.substr(0, name_start);
    std::string_view name = input_path.substr(name_start);
    const std::size_t first_kept = name.find_first_not_of('.');
    if (first_kept == std::string_view::npos) {
        return "";
    }
    name.remove_prefix(first_kept);
    // With no dot left, find returns npos and substr keeps the whole name.
    name = name.substr(0, name.find('.'));

    std::string output(folder);
    output += name;
    output += ".spr";
    return output;
}
