/*
 * Turns the previewer's arguments into a PreviewCommandLine and words its help from the same
 * table. Each row of option_rules pairs an option's name and help text with a handler that stores
 * the value in PreviewOptions, or returns false with the reason in error.
 * parse_preview_command_line has parse_arguments fill the options and the operands first, and only
 * then checks what no single handler can see: how many sprites there are and which options exclude
 * each other. A non-empty error in the result means the command line was refused.
 */
#include "preview_command_line.h"

#include <string_view>
#include <vector>

namespace {

bool parse_layout(PreviewOptions& options, std::string_view value, std::string& error) {
    // The text is compared whole, so "01" is refused although it is a number.
    if (value != "0" && value != "1") {
        error = "the layout must be 0 or 1, not '" + std::string(value) + "'";
        return false;
    }
    options.layout = value == "1" ? SpriteLayout::whole_sprite : SpriteLayout::per_line;
    // Kept apart from the layout because -m 0 stores the value that is the default anyway; without
    // this flag screen_misfit could not tell that -m was given.
    options.layout_given = true;
    return true;
}

bool parse_output(PreviewOptions& options, std::string_view value, std::string& error) {
    if (value.empty()) {
        error = "the picture's path after -o is empty";
        return false;
    }
    // "-" is stored like any path here; nothing is opened while the command line is read.
    options.output = std::string(value);
    return true;
}

bool parse_scale(PreviewOptions& options, std::string_view value, std::string& error) {
    const std::optional<std::uint32_t> scale = parse_count(value, largest_scale);
    if (!scale) {
        // The range in the message follows largest_scale; options.scale keeps its old value on
        // this path.
        error = "the scale must be a whole number from 1 to " + std::to_string(largest_scale) + ", not '" +
                std::string(value) + "'";
        return false;
    }
    options.scale = *scale;
    return true;
}

bool parse_frame(PreviewOptions& options, std::string_view value, std::string& error) {
    // The result goes straight into options.frame, so an empty optional marks both "not given" and
    // "refused"; the return value tells them apart. Neither side may pass 1048576 pixels.
    options.frame = parse_frame_pixels(value, largest_frame_side);
    if (!options.frame) {
        error = "option -f needs WxH, W a multiple of 8, not '" + std::string(value) + "'";
        return false;
    }
    return true;
}

// Zero has to be refused, since columns == 0 means that --columns was not given, both for the
// default row and for the checks below. The upper bound is borrowed from the side of a frame.
bool parse_columns(PreviewOptions& options, std::string_view value, std::string& error) {
    const std::optional<std::uint32_t> columns = parse_count(value, largest_frame_side);
    if (!columns) {
        error = "the columns must be a whole number from 1, not '" + std::string(value) + "'";
        return false;
    }
    options.columns = *columns;
    return true;
}

bool parse_shifts(PreviewOptions& options, std::string_view value, std::string& error) {
    // parse_shift_count writes the count and the error itself. A count of 1 is the default, and
    // the checks below read it as "no --shifts".
    return parse_shift_count(value, options.shifts, error);
}

// Any value is accepted, so the error parameter has no name. That the optional is set is what the
// later checks look at.
bool take_mask(PreviewOptions& options, std::string_view value, std::string&) {
    options.mask = std::string(value);
    return true;
}

bool take_table(PreviewOptions& options, std::string_view value, std::string&) {
    options.table = std::string(value);
    return true;
}

// Sets the flag that the option names.
template <bool PreviewOptions::*flag>
bool set(PreviewOptions& options, std::string_view, std::string&) {
    // The member is a template argument, so each set<...> is an ordinary function with the
    // handlers' signature and fits into the table. The value is ignored: these rows have a null
    // value name.
    options.*flag = true;
    return true;
}

// The options in the order of the help.
constexpr OptionRule<PreviewOptions> option_rules[] = {
    {'m', nullptr, "0|1",
     "layout of the sprite: 0 line by line (default), 1 whole\n"
     "blocks; the one it was made with (see below)",
     parse_layout},
    {'o', nullptr, "FILE",
     "the picture to write (default: SPRITE with -preview.bmp\n"
     "for .spr), - for standard output; a PNG for a name that\n"
     "ends in .png, a Pentagon 1024 snapshot (SZX) for .szx,\n"
     "else a BMP",
     parse_output},
    {'s', nullptr, "N", "show each pixel as N x N pixels, 1 to 64 (default 1)", parse_scale},
    {'f', nullptr, "WxH",
     "the sprite holds frames of W x H pixels (quadrelle -f):\n"
     "show them side by side, in one row",
     parse_frame},
    {0, "columns", "N",
     "with -f or --shifts: N frames to a row, the next ones\n"
     "below",
     parse_columns},
    {0, "shifts", "N",
     "each frame is stored N times (quadrelle --shifts), 2, 4\n"
     "or 8, one byte column wider: show its copies in a row",
     parse_shifts},
    {0, "mask", "FILE",
     "the sprite's mask (quadrelle -t): show its see-through\n"
     "pixels in pink, #FF80C0, which is none of the screen's\n"
     "colours",
     take_mask},
    {0, "table", "FILE",
     "the listing (quadrelle --asm or --c) whose frame table\n"
     "says where each frame and copy is stored: a sheet stored\n"
     "with --dedup, shown with every frame and copy in its place",
     take_table},
    {0, "interleave", nullptr,
     "the sprite holds its mask (quadrelle --interleave): the\n"
     "same",
     set<&PreviewOptions::interleave>},
    {0, "screen", nullptr,
     "the file is a whole screen (quadrelle --screen): show it,\n"
     "256 x 192 pixels; no -m, -f, --columns, --shifts, --mask\n"
     "or --interleave",
     set<&PreviewOptions::screen>},
    {'h', "help", nullptr, "this text", set<&PreviewOptions::help>},
    {0, "version", nullptr, "the program's version", set<&PreviewOptions::version>},
};
// The row of -s spells out "1 to 64" as plain text, so a change of the constant stops the build
// until that text is changed too.
static_assert(largest_scale == 64, "the help of -s gives the largest scale");

constexpr ArgumentRules argument_rules{.attached_values = true, .options_after_operands = true};

// The option that --screen cannot go with, null for none.
const char* screen_misfit(const PreviewOptions& options) {
    // Without --screen there is nothing to clash with, whatever else was given.
    if (!options.screen) {
        return nullptr;
    }
    // Only the first clash is named: --screen -m 1 -f 16x16 gives "-m". Columns and shifts have no
    // optional, so they count as given when they differ from their defaults, 0 and 1.
    return options.layout_given   ? "-m"
           : options.frame        ? "-f"
           : options.columns != 0 ? "--columns"
           : options.shifts > 1   ? "--shifts"
           : options.mask         ? "--mask"
           : options.interleave   ? "--interleave"
           : options.table        ? "--table"
                                  : nullptr;
}

}  // namespace

PreviewCommandLine parse_preview_command_line(int argc, const char* const argv[]) {
    PreviewCommandLine line;
    std::vector<const char*> operands;
    line.error = parse_arguments<PreviewOptions>(argc, argv, option_rules, argument_rules, line.options, operands);
    const PreviewOptions& options = line.options;
    // After a failed read the options may be half filled, so none of the checks below run and
    // sprite stays null.
    if (!line.error.empty()) {
        return line;
    }
    if (operands.size() > 1) {
        line.error = "one sprite at a time";
    } else if (operands.empty() && !options.help && !options.version) {
        // -h and --version need no sprite, so a command line without an error can still have a
        // null sprite.
        line.error = "no sprite given";
    } else if (options.columns != 0 && !options.frame && options.shifts == 1) {
        // --columns 4 alone is refused, while --columns 4 --shifts 2 passes without -f, as the
        // copies already make a row.
        line.error = "--columns needs -f or --shifts";
    } else if (options.mask && options.interleave) {
        line.error = "a sprite with its mask inside (--interleave) takes no --mask";
    } else if (const char* other = screen_misfit(options)) {
        // This check comes last, so --screen --columns 4 is answered with the message about -f or
        // --shifts instead.
        line.error =
            std::string("a whole screen (--screen) takes no ") + other + ": it has one size and one order, and no mask";
    }
    // Set even when a check above failed, so error must be looked at first. Only the pointer is
    // copied: the argument's text must outlive the result.
    line.sprite = operands.empty() ? nullptr : operands[0];
    return line;
}

// The options part is built from option_rules, the table the parser uses, so a new row shows up in
// both. The closing paragraph is what "see below" in the row of -m points to and must stay after
// the options.
std::string preview_help() {
    return "Usage: quadrelle-preview [options] SPRITE\n"
           "Writes a BMP or PNG picture of what a quadrelle sprite shows on the screen.\n"
           "\n" +
           option_help<PreviewOptions>(option_rules, "SPRITE") +
           "\n"
           "The layout must be the one the sprite was made with (quadrelle's MODE): the\n"
           "file does not record it, and another layout shows garbage without an error.\n";
}
