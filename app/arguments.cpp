/*
 * Checks the numbers and sizes given as option values and lays out the options' help.
 * parse_frame_pixels splits its text at the 'x' and leaves both sides to parse_count, which
 * refuses by returning nothing. The functions share no state, so they can be called in any order.
 */
#include "arguments.h"

namespace {

// The column where an option's help text starts, counted from 0.
constexpr std::size_t help_column = 21;

}  // namespace

std::optional<std::uint32_t> parse_count(std::string_view text, std::uint32_t largest) {
    // Nine digits stay below 2^32, so the sum cannot wrap.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value == 0 || value > largest) {
        return std::nullopt;
    }
    return value;
}

std::optional<FramePixels> parse_frame_pixels(std::string_view text, std::uint32_t largest_side) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> width = parse_count(text.substr(0, x), largest_side);
    const std::optional<std::uint32_t> height = parse_count(text.substr(x + 1), largest_side);
    // frame_size later divides the width by 8 to get whole bytes: 16x12 is taken, 12x16 is not. A
    // second 'x', as in 8x8x8, lands in the height and fails there.
    if (!width || !height || *width % 8 != 0) {
        return std::nullopt;
    }
    return FramePixels{*width, *height};
}

std::string option_help_entry(char short_name, const char* long_name, const char* value_name, const char* help) {
    // "  -o, --output PATH", "      --strict", "  -s N".
    std::string names = "  ";
    if (short_name != 0) {
        names += {'-', short_name};
        names += long_name != nullptr ? ", " : "";
    } else {
        // Four spaces stand in for "-o, ", so that long names line up with or without a short one.
        names += "    ";
    }
    if (long_name != nullptr) {
        names += std::string("--") + long_name;
    }
    if (value_name != nullptr) {
        names += std::string(" ") + value_name;
    }
    const std::string indent(help_column, ' ');
    // At least two spaces part the names from the help: "  -o, --output PATH" is 19 characters and
    // just fits before column 21. One character more and the help starts on the next line.
    std::string text =
        names.size() + 2 <= help_column ? names + std::string(help_column - names.size(), ' ') : names + "\n" + indent;
    for (const char c : std::string_view(help)) {
        text += c;
        if (c == '\n') {
            text += indent;
        }
    }
    return text + "\n";
}

bool parse_shift_count(std::string_view text, unsigned& shifts, std::string& error) {
    if (text != "2" && text != "4" && text != "8") {
        error = "the shifted copies of a frame must be 2, 4 or 8, not '" + std::string(text) + "'";
        return false;
    }
    shifts = static_cast<unsigned>(text[0] - '0');
    return true;
}
