/*
 * Turns the converter's arguments into a CommandLine, or into one message that says what is wrong
 * with them. parse_arguments finds each option in option_rules and calls that row's function,
 * which checks the value and stores it in Options. parse_command_line then takes FILE and MODE
 * from the operands and checks the combinations, which has to wait until every option is read,
 * since they come in any order. The help is formed from the same table, so a new option needs a
 * row, and a check at the end if it clashes with others.
 */
#include "command_line.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "sprite_listing.h"
#include "sprite_name.h"

namespace {

// The result is stored before it is tested, so a refused value also drops the size an earlier -f
// gave. With two good ones the later wins.
bool parse_frames(Options& options, std::string_view value, std::string& error) {
    options.frames = parse_frame_pixels(value);
    if (!options.frames) {
        error = "the frame size must be WxH, both positive and W a multiple of 8, not '" + std::string(value) + "'";
        return false;
    }
    return true;
}

// The value of a hex digit in either case, -1 for any other character: parse_see_through tells a
// bad colour by that sign.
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

// Tries the three forms in turn: '#' with six hex digits, the word alpha, then digits alone. So
// 123456 without '#' is a palette index, and "" or #12345 fits no form and is refused. The colour
// is built in a local, which leaves `options` as it was when the value is refused.
bool parse_see_through(Options& options, std::string_view value, std::string& error) {
    SeeThroughColor color;
    bool understood = false;
    if (value.size() == 7 && value[0] == '#') {
        std::uint8_t channels[3];
        understood = true;
        for (int i = 0; i < 3; ++i) {
            // Channel i has its two digits at 1 + 2i and 2 + 2i: #FF8000 gives 255, 128, 0.
            const int high = hex_digit(value[1 + 2 * i]);
            const int low = hex_digit(value[2 + 2 * i]);
            // One bad digit makes the whole value refused, so the meaningless byte that a -1 gives
            // below is never stored in `options`.
            understood = understood && high >= 0 && low >= 0;
            channels[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
        color.color = {channels[0], channels[1], channels[2]};
    } else if (value == "alpha") {
        color.alpha = true;
        understood = true;
    } else if (!value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos) {
        // A large index is one the palette does not have: that is said once
        // the palette is read. Beyond 32 bits it stays the largest.
        std::uint64_t index = 0;
        for (const char c : value) {
            // Clamping at each digit keeps the 64-bit product from wrapping, however many digits
            // there are: 4294967296 becomes 4294967295 at its last digit and would stay there
            // through further ones.
            index = std::min<std::uint64_t>(index * 10 + static_cast<unsigned>(c - '0'), UINT32_MAX);
        }
        color.index = static_cast<std::uint32_t>(index);
        understood = true;
    }
    if (!understood) {
        error = "the see-through colour must be a palette index, #RRGGBB or alpha, not '" + std::string(value) + "'";
        return false;
    }
    options.see_through = color;
    // The text is kept beside the parsed colour because the number alone cannot give it back: 007
    // and 7 are the same index.
    options.see_through_text = std::string(value);
    return true;
}

bool parse_shifts(Options& options, std::string_view value, std::string& error) {
    return parse_shift_count(value, options.shifts, error);
}

bool parse_output(Options& options, std::string_view value, std::string& error) {
    // An empty path would still count as a given one in the optional, and the names of the files
    // beside the sprite are formed from it.
    if (value.empty()) {
        error = "the sprite's path after -o or --output is empty";
        return false;
    }
    options.output = std::string(value);
    return true;
}

bool parse_incbin_dir(Options& options, std::string_view value, std::string& error) {
    // "" in incbin_dir stands for no folder, so an empty DIR is refused rather than taken as if
    // the option were absent.
    if (value.empty() || !fits_listing_string(value)) {
        error =
            "the folder after --incbin-dir must be a path that is not empty and has no '\"', '\\' or "
            "control character";
        return false;
    }
    options.incbin_dir = std::string(value);
    return true;
}

bool parse_prefix(Options& options, std::string_view value, std::string& error) {
    if (!is_listing_prefix(value)) {
        // The limit is printed from listing_prefix_most, so the message follows a change of the
        // constant.
        error = "the prefix must be a name for C and assemblers: at most " + std::to_string(listing_prefix_most) +
                " ASCII letters, digits and '_', not starting with a digit, not '" + std::string(value) + "'";
        return false;
    }
    options.prefix = std::string(value);
    return true;
}

// Sets the flag that the option names.
template <bool Options::*flag>
bool set(Options& options, std::string_view, std::string&) {
    // The flag is a template argument, so each instance has the plain function type that `apply`
    // needs. A flag can only be turned on: giving it twice changes nothing.
    options.*flag = true;
    return true;
}

// The options in the order of the help.
constexpr OptionRule<Options> option_rules[] = {
    {'o', "output", "PATH", "write the sprite to PATH, instead of beside FILE", parse_output},
    {'q', "quiet", nullptr,
     "print nothing on standard output; a failure's message\n"
     "goes to standard error",
     set<&Options::quiet>},
    {0, "strict", nullptr,
     "fail when a palette entry that pixels use is not exactly a\n"
     "screen colour",
     set<&Options::strict>},
    {0, "nearest", nullptr,
     "match each colour to the nearest screen colour, not by\n"
     "its channels' levels (for art not drawn on them)",
     set<&Options::nearest>},
    {'f', "frames", "WxH",
     "cut the picture into frames of W x H pixels (W a multiple\n"
     "of 8), left to right, then top to bottom: one sprite each",
     parse_frames},
    {'t', "transparent", "COLOUR",
     "pixels of COLOUR (a palette index, or #RRGGBB; alpha:\n"
     "those whose alpha is below 128) are see-through: no bits\n"
     "in the sprite, all bits in a mask file beside it (.msk);\n"
     "draw with (screen AND mask) OR sprite",
     parse_see_through},
    {0, "interleave", nullptr,
     "with -t: no mask file; each mask byte goes before its\n"
     "sprite byte",
     set<&Options::interleave>},
    {0, "shifts", "N",
     "store each frame N times (N is 2, 4 or 8), one byte column\n"
     "wider, copy s moved right by s x 8 / N pixels",
     parse_shifts},
    {0, "dedup", nullptr,
     "store each distinct frame (or copy) once: a repeat is the\n"
     "frame stored before it",
     set<&Options::dedup>},
    {0, "screen", nullptr,
     "write a whole screen (.screen) of a 256 x 192 picture: the\n"
     "four blocks in the screen's own line order, no size bytes;\n"
     "no -t, -f, --shifts, --dedup, --zx0-frames or MODE",
     set<&Options::screen>},
    {0, "asm", nullptr, "write an include file for Z80 assemblers beside it (.inc)", set<&Options::asm_listing>},
    {0, "c", nullptr, "write a C header beside it (.h)", set<&Options::c_listing>},
    {0, "depfile", nullptr,
     "write a make-style dependency file beside it (.d): the\n"
     "files written, then the picture",
     set<&Options::depfile>},
    {0, "zx0", nullptr,
     "write each file (sprite, mask, screen) packed, as one ZX0\n"
     "stream of its bytes, under the same name",
     set<&Options::zx0>},
    {0, "zx0-frames", nullptr,
     "pack each stored frame of the sprite and mask files as a\n"
     "ZX0 stream of its own, one after another; the listings'\n"
     "frame tables point at the packed frames",
     set<&Options::zx0_frames>},
    {0, "incbin-dir", "DIR", "with --asm: the include's INCBINs name DIR/FILE", parse_incbin_dir},
    {'p', "prefix", "NAME",
     "the listings' names start NAME_ (default: from the\n"
     "sprite's file name)",
     parse_prefix},
    {'h', "help", nullptr, "print this help", set<&Options::help>},
    {0, "version", nullptr, "print the version", set<&Options::version>},
};

// With no attached values, -ox.spr is an unknown option, not the path x.spr. With no options after
// operands, everything behind FILE arrives as an operand, which is why parse_command_line looks
// for a '-' at the start of MODE.
constexpr ArgumentRules argument_rules{.attached_values = false, .options_after_operands = false};

// What --screen cannot go with, "" for nothing: a screen is one picture in
// the screen's own order, with no mask and no frames.
std::string screen_error(const CommandLine& line) {
    const Options& options = line.options;
    if (!options.screen) {
        return "";
    }
    // The first match in this order is the one named, even when several clash. Shifts start at 1
    // and --shifts sets 2, 4 or 8, so more than 1 means that the option was given.
    const char* other = options.see_through  ? "-t or --transparent"
                        : options.interleave ? "--interleave"
                        : options.frames     ? "-f or --frames"
                        : options.shifts > 1 ? "--shifts"
                        : options.dedup      ? "--dedup"
                        : options.zx0_frames ? "--zx0-frames"
                                             : nullptr;
    if (other != nullptr) {
        return std::string("option '--screen' cannot go with ") + other + ": a screen has no mask and no frames";
    }
    if (line.mode != nullptr) {
        return "option '--screen' takes no MODE: a screen's blocks are in the screen's own line order";
    }
    return "";
}

}  // namespace

// Fills the result in steps and stops at the first error. A bare command, with no arguments at
// all, gives no error but a null `file`, so a caller must test `file` as well as `error`.
CommandLine parse_command_line(int argc, const char* const argv[]) {
    CommandLine line;
    std::vector<const char*> operands;
    // Options is named here because the template cannot deduce it from an array that has yet to
    // become a span.
    line.error = parse_arguments<Options>(argc, argv, option_rules, argument_rules, line.options, operands);
    // An empty message is the only sign of success, so an option's function that returns false
    // must set `error`, or reading would stop there unnoticed.
    if (!line.error.empty()) {
        return line;
    }
    line.file = operands.size() > 0 ? operands[0] : nullptr;
    line.mode = operands.size() > 1 ? operands[1] : nullptr;
    // --help and --version excuse only a missing FILE: the checks further down still hold for
    // them.
    if (line.file == nullptr && argc > 1 && !line.options.help && !line.options.version) {
        // The order of these branches decides which error is told when there are several. MODE is
        // tested for a '-' before the operands are counted, so "hero.png --zx0 a b" is told about
        // the misplaced option, not about too many operands.
        line.error = "no FILE after the options";
    } else if (line.mode != nullptr && line.mode[0] == '-') {
        // Nothing after FILE is an option, and a MODE that starts with '-'
        // names no layout: it is an option put in the wrong place.
        line.error = std::string("'") + line.mode + "' after FILE: options go before FILE";
    } else if (operands.size() > 2) {
        line.error = std::string("'") + operands[2] + "' after FILE and MODE: only a MODE may follow FILE";
    } else if (std::string screen = screen_error(line); !screen.empty()) {
        // screen_error reads line.mode, so both operands must be stored by now. It comes before
        // the --interleave check: --screen with --interleave is told of that clash, not that a
        // see-through colour is needed.
        line.error = std::move(screen);
    } else if (line.options.zx0 && line.options.zx0_frames) {
        line.error = "options '--zx0' and '--zx0-frames' cannot go together: a file is packed whole or frame by frame";
    } else if (line.options.interleave && !line.options.see_through) {
        line.error = "option '--interleave' needs a see-through colour, -t or --transparent";
    }
    return line;
}

// The overload without arguments: it binds the template of arguments.h to this table and to the
// name FILE.
std::string option_help() { return "Options, before FILE:\n" + option_help<Options>(option_rules, "FILE"); }
