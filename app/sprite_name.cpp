/*
 * Builds file names and listing identifiers from a path by string work alone, keeping no state
 * between calls. The path is split at file_name_start: file names keep the folder part,
 * identifiers drop it. Output names are cut at the first dot after any leading ones, companion
 * names and prefixes at the last. Prefixes and guards pass through fit_name, which bounds their
 * length.
 */
#include "sprite_name.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "fnv1a.h"

std::string make_output_name(std::string_view input_path, PathStyle style) {
    return output_name_beside(input_path, ".spr", style);
}

std::string output_name_beside(std::string_view input_path, std::string_view extension, PathStyle style) {
    const std::size_t name_start = file_name_start(input_path, style);

    const std::string_view folder = input_path.substr(0, name_start);
    std::string_view name = input_path.substr(name_start);
    // npos covers an empty file name as well as one of dots only; "..a.b.bmp" goes on as "a.b.bmp"
    // and ends as "a".
    const std::size_t first_kept = name.find_first_not_of('.');
    if (first_kept == std::string_view::npos) {
        return "";
    }
    name.remove_prefix(first_kept);
    name = name.substr(0, name.find('.'));

    std::string output(folder);
    output += name;
    output += extension;
    return output;
}

namespace {

// The file name of a path without its extension: up to its last dot, if
// that is not its first character.
std::string_view stem_of(std::string_view path, PathStyle style, std::size_t& name_start) {
    name_start = file_name_start(path, style);
    std::string_view name = path.substr(name_start);
    const std::size_t dot = name.rfind('.');
    // A lone leading dot is no extension: ".spr" stays whole, so its ".msk" companion is
    // ".spr.msk".
    if (dot != std::string_view::npos && dot != 0) {
        name = name.substr(0, dot);
    }
    return name;
}

}  // namespace

std::string fit_name(std::string name, std::size_t most) {
    if (name.size() <= most) {
        return name;
    }
    // Hashed before the cut, so that the lost tail still counts.
    const std::uint32_t hash = fnv1a<std::uint32_t>(name);
    static const char digits[] = "0123456789abcdef";
    // Leaves room for '_' and 8 digits: with `most` 50, 41 characters stay. Below 9 the
    // subtraction would wrap.
    name.resize(most - 9);
    name += '_';
    for (int shift = 28; shift >= 0; shift -= 4) {
        name += digits[(hash >> shift) & 0x0F];
    }
    return name;
}

std::string companion_name(std::string_view sprite_path, std::string_view extension, PathStyle style) {
    std::size_t name_start = 0;
    const std::string_view stem = stem_of(sprite_path, style, name_start);
    std::string name(sprite_path.substr(0, name_start));
    name += stem;
    name += extension;
    return name;
}

namespace {

bool is_word_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string listing_prefix(std::string_view sprite_path, PathStyle style) {
    std::size_t name_start = 0;
    const std::string_view stem = stem_of(sprite_path, style, name_start);
    std::string prefix;
    bool replaced = false, gap = false;
    for (const char c : stem) {
        if (!is_word_character(c)) {
            replaced = gap = true;
            continue;
        }
        // A gap is written only before a later kept character, so none lands at either end.
        if (gap && !prefix.empty()) {
            prefix += '_';
        }
        gap = false;
        prefix += c;
    }
    if (prefix.empty() || (prefix[0] >= '0' && prefix[0] <= '9')) {
        prefix.insert(0, prefix.empty() ? "spr" : "spr_");
    }
    // "a-b" and "a b" both reach here as "a_b"; the hash of the untouched stem tells them apart.
    if (replaced) {
        static const char digits[] = "0123456789abcdef";
        const std::uint32_t hash = fnv1a<std::uint32_t>(stem);
        prefix += '_';
        for (int shift = 28; shift >= 0; shift -= 4) {
            prefix += digits[(hash >> shift) & 0x0F];
        }
    }
    // A cut here can drop the hash just added, but the new one is taken over it too.
    return fit_name(std::move(prefix), listing_prefix_most);
}

bool is_listing_prefix(std::string_view name) {
    return !name.empty() && name.size() <= listing_prefix_most && !(name[0] >= '0' && name[0] <= '9') &&
           std::all_of(name.begin(), name.end(), is_word_character);
}

std::string header_guard(std::string_view sprite_path, PathStyle style) {
    static const char digits[] = "0123456789ABCDEF";
    std::string part;
    for (const char c : sprite_path.substr(file_name_start(sprite_path, style))) {
        // Unsigned, so that bytes from 0x80 up give a digit index of 8 to 15, not a negative one.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            part += c;
        } else {
            // '_' is escaped as well, as "_5F", so an escape can't be mistaken for plain text.
            part += '_';
            part += digits[byte >> 4];
            part += digits[byte & 0x0F];
        }
    }
    return "QUADRELLE_" + fit_name(std::move(part), listing_part_most) + "_H";
}
