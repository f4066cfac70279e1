#include "command_line.h"

#include <algorithm>
#include <string_view>

#include "sprite_listing.h"

namespace {

// A positive decimal of at most 9 digits.
bool parse_count(std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value > 0;
}

bool parse_frames(Options& options, std::string_view value, std::string& error) {
    const std::size_t x = value.find('x');
    FramePixels frame;
    if (x == std::string_view::npos || !parse_count(value.substr(0, x), frame.width) ||
        !parse_count(value.substr(x + 1), frame.height) || frame.width % 8 != 0) {
        error = "the frame size must be WxH, both positive and W a multiple of 8, not '" + std::string(value) + "'";
        return false;
    }
    options.frames = frame;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool parse_see_through(Options& options, std::string_view value, std::string& error) {
    SeeThroughColor color;
    bool understood = false;
    if (value.size() == 7 && value[0] == '#') {
        std::uint8_t channels[3];
        understood = true;
        for (int i = 0; i < 3; ++i) {
            const int high = hex_digit(value[1 + 2 * i]);
            const int low = hex_digit(value[2 + 2 * i]);
            understood = understood && high >= 0 && low >= 0;
            channels[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
        color.color = {channels[0], channels[1], channels[2]};
    } else if (!value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos) {
        // A large index is one the palette does not have: that is said once
        // the palette is read. Beyond 32 bits it stays the largest.
        std::uint64_t index = 0;
        for (const char c : value) {
            index = std::min<std::uint64_t>(index * 10 + static_cast<unsigned>(c - '0'), UINT32_MAX);
        }
        color.index = static_cast<std::uint32_t>(index);
        understood = true;
    }
    if (!understood) {
        error = "the see-through colour must be a palette index or #RRGGBB, not '" + std::string(value) + "'";
        return false;
    }
    options.see_through = color;
    options.see_through_text = std::string(value);
    return true;
}

// One option: its names (0 or nullptr for none), whether it takes a value,
// and what it does with the value (false, with `error` set, when the value
// is not one it takes).
struct OptionRule {
    char short_name;
    const char* long_name;
    bool takes_value;
    bool (*apply)(Options& options, std::string_view value, std::string& error);
};

constexpr OptionRule option_rules[] = {
    {'o', "output", true,
     [](Options& options, std::string_view value, std::string& error) {
         if (value.empty()) {
             error = "the sprite's path after -o or --output is empty";
             return false;
         }
         options.output = std::string(value);
         return true;
     }},
    {'q', "quiet", false, [](Options& options, std::string_view, std::string&) { return options.quiet = true; }},
    {0, "strict", false, [](Options& options, std::string_view, std::string&) { return options.strict = true; }},
    {'h', "help", false, [](Options& options, std::string_view, std::string&) { return options.help = true; }},
    {0, "version", false, [](Options& options, std::string_view, std::string&) { return options.version = true; }},
    {'f', "frames", true, parse_frames},
    {'t', "transparent", true, parse_see_through},
    {0, "interleave", false, [](Options& options, std::string_view, std::string&) { return options.interleave = true; }},
    {0, "asm", false, [](Options& options, std::string_view, std::string&) { return options.asm_listing = true; }},
    {0, "c", false, [](Options& options, std::string_view, std::string&) { return options.c_listing = true; }},
    {0, "incbin-dir", true,
     [](Options& options, std::string_view value, std::string& error) {
         if (value.empty() || !fits_listing_string(value)) {
             error = "the folder after --incbin-dir must be a path that is not empty and has no '\"', '\\' or "
                     "control character";
             return false;
         }
         options.incbin_dir = std::string(value);
         return true;
     }},
};

const OptionRule* find_short(char name) {
    for (const OptionRule& rule : option_rules) {
        if (rule.short_name != 0 && rule.short_name == name) {
            return &rule;
        }
    }
    return nullptr;
}

const OptionRule* find_long(std::string_view name) {
    for (const OptionRule& rule : option_rules) {
        if (rule.long_name != nullptr && name == rule.long_name) {
            return &rule;
        }
    }
    return nullptr;
}

// Takes the option at argv[i] and its value, moving i past what it used.
// Returns false with `error` set when it cannot.
bool take_option(int argc, const char* const argv[], int& i, Options& options, std::string& error) {
    const std::string_view arg = argv[i];
    const OptionRule* rule = nullptr;
    std::optional<std::string_view> value;
    if (arg.starts_with("--")) {
        const std::size_t equals = arg.find('=');
        rule = find_long(arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2));
        if (rule != nullptr && equals != std::string_view::npos) {
            if (!rule->takes_value) {
                error = "option '--" + std::string(rule->long_name) + "' takes no value";
                return false;
            }
            value = arg.substr(equals + 1);
        }
    } else if (arg.size() == 2) {
        rule = find_short(arg[1]);
    }
    if (rule == nullptr) {
        error = "unknown option '" + std::string(arg) + "'";
        return false;
    }
    if (rule->takes_value && !value) {
        if (i + 1 >= argc) {
            error = "option '" + std::string(arg) + "' needs a value";
            return false;
        }
        value = argv[++i];
    }
    return rule->apply(options, value.value_or(std::string_view{}), error);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const argv[]) {
    CommandLine line;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (line.file != nullptr) {
            line.mode = argv[i];
            break;
        }
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            if (!take_option(argc, argv, i, line.options, line.error)) {
                return line;
            }
        } else {
            line.file = argv[i];
        }
    }
    if (line.file == nullptr && argc > 1 && !line.options.help && !line.options.version) {
        line.error = "no FILE after the options";
    } else if (line.options.interleave && !line.options.see_through) {
        line.error = "option '--interleave' needs a see-through colour, -t or --transparent";
    }
    return line;
}

const char* option_help() {
    return "Options, before FILE:\n"
           "  -o, --output PATH  write the sprite to PATH, instead of beside FILE\n"
           "  -q, --quiet        print nothing on standard output; a failure's message\n"
           "                     goes to standard error\n"
           "      --strict       fail when a palette entry that pixels use is not exactly a\n"
           "                     screen colour\n"
           "  -f, --frames WxH   cut the picture into frames of W x H pixels (W a multiple\n"
           "                     of 8), left to right, then top to bottom: one sprite each\n"
           "  -t, --transparent COLOUR\n"
           "                     pixels of COLOUR (a palette index, or #RRGGBB) are see-\n"
           "                     through: no bits in the sprite, all bits in a mask file\n"
           "                     beside it (.msk); draw with (screen AND mask) OR sprite\n"
           "      --interleave   with -t: no mask file; each mask byte goes before its\n"
           "                     sprite byte\n"
           "      --asm          write an include file for Z80 assemblers beside it (.inc)\n"
           "      --c            write a C header beside it (.h)\n"
           "      --incbin-dir DIR\n"
           "                     with --asm: the include's INCBINs name DIR/FILE\n"
           "  -h, --help         print this help\n"
           "      --version      print the version\n"
           "  --                 end of the options (for a FILE that starts with -)\n";
}
