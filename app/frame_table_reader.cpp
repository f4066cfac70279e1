/*
 * Finds the frame offsets in the text of a listing and reads them back as numbers. The include's
 * form is tried first, then the C header's, and both leave the numbers to read_numbers.
 */
#include "frame_table_reader.h"

#include <charconv>

namespace {

// The numbers of `text`, split by commas and blanks, appended to `offsets`;
// false at anything else.
bool read_numbers(std::string_view text, std::vector<std::uint32_t>& offsets) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        // Overflow past 32 bits is an error of from_chars, and the second test narrows the range
        // to a word: 65535 is kept, 65536 refused. A sign is refused as well, and 0x10 fails at
        // its 'x' on the next pass.
        if (error != std::errc() || value > 0xFFFF) {
            return false;
        }
        offsets.push_back(value);
        at = static_cast<std::size_t>(end - text.data());
    }
    return true;
}

bool read_include_table(std::string_view listing, std::vector<std::uint32_t>& offsets) {
    const std::size_t label = listing.find("_FRAME_TABLE:\n");
    if (label == std::string_view::npos) {
        return false;
    }
    // The label was matched with its newline, so this find cannot fail and `rest` starts at the
    // line below.
    std::string_view rest = listing.substr(listing.find('\n', label) + 1);
    bool any = false;
    while (rest.starts_with("    DW ")) {
        const std::size_t end = rest.find('\n');
        // 7 is the length of "    DW ". A last line without a newline is read to the end of the
        // text.
        if (!read_numbers(rest.substr(7, end == std::string_view::npos ? end : end - 7), offsets)) {
            return false;
        }
        any = true;
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return any;
}

bool read_header_table(std::string_view listing, std::vector<std::uint32_t>& offsets) {
    const std::size_t name = listing.find("_FRAME_OFFSET[");
    if (name == std::string_view::npos) {
        return false;
    }
    // The search starts from the name, so braces of earlier arrays are passed over.
    const std::size_t open = listing.find("= {", name);
    const std::size_t close = open == std::string_view::npos ? open : listing.find("};", open);
    if (close == std::string_view::npos) {
        return false;
    }
    return read_numbers(listing.substr(open + 3, close - open - 3), offsets) && !offsets.empty();
}

}  // namespace

bool read_frame_table(std::string_view listing, std::vector<std::uint32_t>& offsets) {
    offsets.clear();
    if (read_include_table(listing, offsets)) {
        return true;
    }
    // The first try may have added numbers before it met a bad one. After a false result `offsets`
    // can likewise hold part of a table.
    offsets.clear();
    return read_header_table(listing, offsets);
}
