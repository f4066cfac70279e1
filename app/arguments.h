#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sprite_size.h"

// What both programs' command lines share: each option a row of a table
// (its names, its value, its help and what it does), one reader that finds
// the options by that table, one set of rules for the numbers in a value,
// and the options' help formed from the same rows.
//
// An argument that starts with '-' and is longer than "-" is an option, and
// "--" ends the options. A long option is never abbreviated, and takes its
// value after '=' (--output=x.spr) or as the next argument, whatever that
// looks like (-o -q names the path "-q"). Short options are not bundled.

// One option. `help` is its text in the help, lines separated by '\n' and
// none after the last.
template <typename Options>
struct OptionRule {
    char short_name;         // 0: none
    const char* long_name;   // nullptr: none
    const char* value_name;  // as the help shows it; nullptr: it takes no value
    const char* help;
    // What the option does with its value ("" for one without): false, with
    // `error` set, for a value it does not take.
    bool (*apply)(Options& options, std::string_view value, std::string& error);
};

// How a program reads its arguments, beyond its table.
struct ArgumentRules {
    // A short option's value may follow it at once (-s4), as well as be the
    // next argument (-s 4).
    bool attached_values;
    // Options may follow an operand (SPRITE -s 4); otherwise every argument
    // after the first operand is an operand.
    bool options_after_operands;
};

// A whole number from 1 to `largest`, in at most 9 decimal digits and
// nothing else: no sign, no space. Leading zeros count as digits.
std::optional<std::uint32_t> parse_count(std::string_view text, std::uint32_t largest = 999'999'999);

// A frame's pixels: both positive, the width a multiple of 8.
struct FramePixels {
    std::uint32_t width = 0, height = 0;
};

// The frame in the sprite's terms: bytes of a line, 8 pixels a byte, and
// lines. Both programs take -f's frame so.
inline SpriteSize frame_size(FramePixels frame) { return {frame.width / 8, frame.height}; }

// WxH: two counts from 1 to `largest_side` joined by 'x', W a multiple of 8.
std::optional<FramePixels> parse_frame_pixels(std::string_view text, std::uint32_t largest_side = 999'999'999);

// The shifted copies of a frame, --shifts N: N is 2, 4 or 8. `error` says
// what was wrong with any other value.
bool parse_shift_count(std::string_view text, unsigned& shifts, std::string& error);

// The help of one option, its names and value at the left and its text from
// the 22nd column, or below them when they are wider than that allows.
std::string option_help_entry(char short_name, const char* long_name, const char* value_name, const char* help);

// The help of every option of the table, and the line for "--", which ends
// the options before an `operand` that starts with '-'.
template <typename Options>
std::string option_help(std::span<const OptionRule<Options>> rules, const char* operand) {
    std::string text;
    for (const OptionRule<Options>& rule : rules) {
        text += option_help_entry(rule.short_name, rule.long_name, rule.value_name, rule.help);
    }
    return text + "  --                 end of the options (for a " + operand + " that starts with -)\n";
}

// Reads argv[1] to argv[argc - 1]: each option is applied to `options` as
// its rule says, and the other arguments are added to `operands` in their
// order. Returns what was wrong, "" for a command line understood; an
// option's own error ends the reading at once.
template <typename Options>
std::string parse_arguments(int argc, const char* const argv[], std::span<const OptionRule<Options>> rules,
                            ArgumentRules how, Options& options, std::vector<const char*>& operands) {
    std::string error;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && arg == "--") {
            options_end = true;
            continue;
        }
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(argv[i]);
            options_end = options_end || !how.options_after_operands;
            continue;
        }
        const OptionRule<Options>* rule = nullptr;
        std::optional<std::string_view> value;
        if (arg.starts_with("--")) {
            const std::size_t equals = arg.find('=');
            const std::string_view name = arg.substr(2, equals == std::string_view::npos ? equals : equals - 2);
            for (const OptionRule<Options>& r : rules) {
                if (r.long_name != nullptr && name == r.long_name) {
                    rule = &r;
                }
            }
            if (rule != nullptr && equals != std::string_view::npos) {
                if (rule->value_name == nullptr) {
                    return "option '--" + std::string(rule->long_name) + "' takes no value";
                }
                value = arg.substr(equals + 1);
            }
        } else {
            for (const OptionRule<Options>& r : rules) {
                if (r.short_name != 0 && arg[1] == r.short_name) {
                    rule = &r;
                }
            }
            if (rule != nullptr && arg.size() > 2) {
                if (how.attached_values && rule->value_name != nullptr) {
                    value = arg.substr(2);
                } else {
                    rule = nullptr;
                }
            }
        }
        if (rule == nullptr) {
            return "unknown option '" + std::string(arg) + "'";
        }
        if (rule->value_name != nullptr && !value) {
            if (i + 1 >= argc) {
                return "option '" + std::string(arg) + "' needs a value";
            }
            value = argv[++i];
        }
        if (!rule->apply(options, value.value_or(std::string_view{}), error)) {
            return error;
        }
    }
    return error;
}
