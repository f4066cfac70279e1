/*
 * Gathers the run's non-empty output paths, compares each with the ones before it and with the
 * input, then tests the names an include would hold; the first clash found is returned and ends
 * the check.
 */
#include "output_paths.h"

#include <utility>
#include <vector>

#include "extra_files.h"
#include "name_text.h"
#include "same_file.h"
#include "sprite_listing.h"

namespace {

bool one_file(const std::string& a, const std::string& b) { return same_but_ascii_case(a, b) || same_file(a, b); }

}  // namespace

OutputPathCheck check_output_paths(const std::string& input_path, const SpriteOutput& output, PathStyle style) {
    // Holds pointers into `output`, so no path is copied until a clash is returned. Empty paths
    // stay out, or two unwritten files would match as equal texts.
    std::vector<std::pair<OutputFile, const std::string*>> written;
    const auto add = [&written](OutputFile file, const std::string& path) {
        if (!path.empty()) {
            written.push_back({file, &path});
        }
    };
    add(OutputFile::sprite, output.sprite);
    for (const ExtraFile& extra : extra_files) {
        add(extra.file, output.*extra.path);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto& [file, path] = written[i];
        // Looking only at earlier entries meets each pair once: for i = 2, j takes 0 and 1.
        for (std::size_t j = 0; j < i; ++j) {
            if (one_file(*written[j].second, *path)) {
                return {PathClash::same_file, written[j].first, *written[j].second, file, *path};
            }
        }
        if (one_file(*path, input_path)) {
            return {PathClash::input, file, *path, OutputFile::sprite, input_path};
        }
    }
    // Reached only when no paths clash, so a clash is reported ahead of an unfit name.
    if (!output.asm_listing.empty()) {
        const std::pair<OutputFile, const std::string*> named[] = {{OutputFile::sprite, &output.sprite},
                                                                   {OutputFile::mask, &output.mask}};
        for (const auto& [file, path] : named) {
            if (!fits_listing_string(path->substr(file_name_start(*path, style)))) {
                return {PathClash::listing_string, file, *path, OutputFile::sprite, ""};
            }
        }
    }
    return {};
}
