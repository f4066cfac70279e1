// The converter's command line: what each form of argument means, and the
// errors that end a run with status 2 before anything is read or written;
// and the counts, frame sizes and help entries both programs' command lines
// share.

#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap_fixture.h"
#include "command_line.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// Calls the parser in this process on args as main would receive them. The array holds pointers
// into the strings of args, so args must stay alive and unchanged during the call; the tests pass
// a list from their case table, which also outlives the result. Unlike main's argv, no null
// pointer follows the last argument, so the count alone marks the end.
CommandLine parsed(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"quadrelle"};
    // By reference, because a copy made for the loop would take its characters with it at the end
    // of the round and leave a dangling pointer in argv.
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// Turns a pointer into text, so that the checks compare characters and not addresses, and so that
// a null, from which no std::string can be built, compares as "(none)".
std::string or_none(const char* text) { return text == nullptr ? "(none)" : text; }

// Writes the size from its parsed numbers, not from the argument's text: "000000016x16" comes out
// as "16x16". An absent size gives the same "(none)" as or_none, so the two results can be
// compared directly.
std::string frames_text(const std::optional<FramePixels>& frames) {
    return frames ? std::to_string(frames->width) + "x" + std::to_string(frames->height) : "(none)";
}

TEST(CommandLine, EachFormOfArgument) {
    const struct {
        std::vector<std::string> args;
        const char* file;
        const char* mode;
        const char* output;
        bool quiet, strict, help, version;
        const char* frames = nullptr;
    } cases[] = {
        {{}, nullptr, nullptr, nullptr, false, false, false, false},
        {{"pic.bmp"}, "pic.bmp", nullptr, nullptr, false, false, false, false},
        // A MODE of any first character but '-' keeps its meaning.
        {{"pic.bmp", "x"}, "pic.bmp", "x", nullptr, false, false, false, false},
        {{"-q", "pic.bmp"}, "pic.bmp", nullptr, nullptr, true, false, false, false},
        {{"--quiet", "--strict", "pic.bmp", "0"}, "pic.bmp", "0", nullptr, true, true, false, false},
        {{"-o", "out.spr", "pic.bmp"}, "pic.bmp", nullptr, "out.spr", false, false, false, false},
        {{"--output", "out.spr", "pic.bmp"}, "pic.bmp", nullptr, "out.spr", false, false, false, false},
        {{"--output=a=b.spr", "pic.bmp"}, "pic.bmp", nullptr, "a=b.spr", false, false, false, false},
        // A value is the next argument, whatever it looks like.
        {{"-o", "-q", "pic.bmp"}, "pic.bmp", nullptr, "-q", false, false, false, false},
        {{"-o", "a.spr", "-o", "b.spr", "pic.bmp"}, "pic.bmp", nullptr, "b.spr", false, false, false, false},
        // "-" is a file; "--" ends the options.
        {{"-", "1"}, "-", "1", nullptr, false, false, false, false},
        {{"--", "-pic.bmp", "1"}, "-pic.bmp", "1", nullptr, false, false, false, false},
        {{"-q", "--", "--", "1"}, "--", "1", nullptr, true, false, false, false},
        {{"-h"}, nullptr, nullptr, nullptr, false, false, true, false},
        {{"--strict", "--help", "pic.bmp"}, "pic.bmp", nullptr, nullptr, false, true, true, false},
        {{"--version"}, nullptr, nullptr, nullptr, false, false, false, true},
        // Nine digits, leading zeros among them, are a count.
        {{"-f", "000000016x16", "pic.bmp"}, "pic.bmp", nullptr, nullptr, false, false, false, false, "16x16"},
        {{"--frames=8x999999999", "pic.bmp"}, "pic.bmp", nullptr, nullptr, false, false, false, false, "8x999999999"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parsed(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // An empty error means the line was accepted. That holds for -h and --version without a
        // FILE too, while -q alone is refused in the error cases below.
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(or_none(line.file), or_none(c.file));
        EXPECT_EQ(or_none(line.mode), or_none(c.mode));
        EXPECT_EQ(line.options.output.value_or("(none)"), or_none(c.output));
        EXPECT_EQ(line.options.quiet, c.quiet);
        EXPECT_EQ(line.options.strict, c.strict);
        EXPECT_EQ(line.options.help, c.help);
        EXPECT_EQ(line.options.version, c.version);
        EXPECT_EQ(frames_text(line.options.frames), or_none(c.frames));
    }
}

TEST(CommandLine, ShiftsAndDedup) {
    const struct {
        std::vector<std::string> args;
        // This is 1 when the option is not given, though "--shifts 1" itself is refused below.
        // When the option is given twice the last one counts: 8 and then 2 leaves 2.
        unsigned shifts;
        bool dedup;
    } cases[] = {
        {{"pic.bmp"}, 1, false},
        {{"--shifts", "2", "pic.bmp"}, 2, false},
        {{"--shifts", "4", "--dedup", "pic.bmp"}, 4, true},
        {{"--shifts=8", "pic.bmp"}, 8, false},
        {{"--dedup", "--shifts", "8", "--shifts", "2", "pic.bmp"}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine line = parsed(c.args);
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.options.shifts, c.shifts);
        EXPECT_EQ(line.options.dedup, c.dedup);
    }
}

TEST(CommandLine, ErrorsEndTheRunWithStatusTwoAndTouchNothing) {
    const struct {
        std::vector<std::string> args;
        // The bare message. The program puts its name before it and a hint after it, so "-o" alone
        // prints "quadrelle: option '-o' needs a value; try 'quadrelle --help'".
        const char* error;
    } cases[] = {
        {{"-x", "pic.bmp"}, "unknown option '-x'"},
        {{"-oout.spr", "pic.bmp"}, "unknown option '-oout.spr'"},  // no attached values
        {{"-f16x16", "pic.bmp"}, "unknown option '-f16x16'"},
        {{"-qh", "pic.bmp"}, "unknown option '-qh'"},                  // no bundles
        {{"--out=x.spr", "pic.bmp"}, "unknown option '--out=x.spr'"},  // no abbreviations
        {{"--quiet=yes", "pic.bmp"}, "option '--quiet' takes no value"},
        {{"-o"}, "option '-o' needs a value"},
        {{"--output"}, "option '--output' needs a value"},
        {{"-o", "", "pic.bmp"}, "the sprite's path after -o or --output is empty"},
        {{"--output=", "pic.bmp"}, "the sprite's path after -o or --output is empty"},
        {{"-f", "0000000016x16", "pic.bmp"},
         "the frame size must be WxH, both positive and W a multiple of 8, not '0000000016x16'"},
        {{"-f", "16x", "pic.bmp"}, "the frame size must be WxH, both positive and W a multiple of 8, not '16x'"},
        // Each channel's two digits are hexadecimal.
        {{"-t", "#GG0000", "pic.bmp"},
         "the see-through colour must be a palette index, #RRGGBB or alpha, not '#GG0000'"},
        {{"-t", "#00G000", "pic.bmp"},
         "the see-through colour must be a palette index, #RRGGBB or alpha, not '#00G000'"},
        // Copies of 2, 4 or 8, written as such: one copy is no shift.
        {{"--shifts", "1", "pic.bmp"}, "the shifted copies of a frame must be 2, 4 or 8, not '1'"},
        {{"--shifts", "3", "pic.bmp"}, "the shifted copies of a frame must be 2, 4 or 8, not '3'"},
        {{"--shifts", "16", "pic.bmp"}, "the shifted copies of a frame must be 2, 4 or 8, not '16'"},
        {{"--shifts", "04", "pic.bmp"}, "the shifted copies of a frame must be 2, 4 or 8, not '04'"},
        {{"--shifts", "", "pic.bmp"}, "the shifted copies of a frame must be 2, 4 or 8, not ''"},
        {{"--shifts"}, "option '--shifts' needs a value"},
        {{"--dedup=1", "pic.bmp"}, "option '--dedup' takes no value"},
        {{"-q"}, "no FILE after the options"},
        {{"--strict", "--"}, "no FILE after the options"},
        // After FILE nothing is an option: one there was put in the wrong
        // place, and is not taken for a MODE that names no layout.
        {{"-o", "j.spr", "pic.bmp", "-t", "alpha"}, "'-t' after FILE: options go before FILE"},
        {{"pic.bmp", "-q"}, "'-q' after FILE: options go before FILE"},
        {{"pic.bmp", "--asm"}, "'--asm' after FILE: options go before FILE"},
        {{"pic.bmp", "-"}, "'-' after FILE: options go before FILE"},
        {{"--", "-pic.bmp", "-1"}, "'-1' after FILE: options go before FILE"},
        // Nor is anything after the MODE.
        {{"-o", "j.spr", "pic.bmp", "0", "--asm"}, "'--asm' after FILE and MODE: only a MODE may follow FILE"},
        {{"pic.bmp", "1", "more"}, "'more' after FILE and MODE: only a MODE may follow FILE"},
    };
    // Two checks for each case: first the parser's own message, then a run of the program with the
    // same arguments, which shows that this message really ends the run.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(parsed(c.args).error, c.error);

        TempDir dir;
        // The picture is really there, so for the cases that name it the run cannot end merely
        // because a file is missing.
        write_file(dir.file("pic.bmp"), make_bmp4(16, 2, filled_rows(16, 2, 0x12)));
        const ProcessResult r = run_quadrelle(dir.path, c.args);
        // Status 2 marks a bad command line. A picture that is refused ends with 1 instead, and
        // its message goes to the output, not to the error stream.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("quadrelle: ") + c.error + "; try 'quadrelle --help'\n");
        // The listing shows that no sprite appeared, not even where the arguments named one before
        // the mistake, as "-o j.spr" does.
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.bmp"});
    }
}

// The counts and frame sizes both programs read.
TEST(Arguments, CountsAreOneToNineDigitsWithinTheirBound) {
    // Length and size are judged apart. "0000000064" has ten digits and is refused though 64 is
    // within the bound; "1000000000" is refused under a bound of 4000000000, so by its length
    // alone. Nine digits reach at most 999999999, which fits in 32 bits.
    const struct {
        const char* text;
        std::uint32_t largest;
        std::optional<std::uint32_t> count;
    } cases[] = {
        {"1", 64, 1},
        {"64", 64, 64},
        {"65", 64, std::nullopt},
        {"0", 64, std::nullopt},
        {"000000064", 64, 64},
        {"0000000064", 64, std::nullopt},
        {"999999999", 999'999'999, 999'999'999},
        {"1000000000", 4'000'000'000u, std::nullopt},
        {"", 64, std::nullopt},
        {"+4", 64, std::nullopt},
        {"-4", 64, std::nullopt},
        {" 4", 64, std::nullopt},
        {"4 ", 64, std::nullopt},
        {"4x", 64, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_count(c.text, c.largest), c.count) << "'" << c.text << "'";
    }
    const struct {
        const char* text;
        // Bounds both sides and is itself allowed: under 16, "16x16" is taken, while "16x17" fails
        // by its height and "24x8" by its width, although 24 is a multiple of 8.
        std::uint32_t largest_side;
        std::string frame;
    } frames[] = {
        {"16x16", 16, "16x16"}, {"8x1", 16, "8x1"},    {"16x17", 16, "(none)"}, {"24x8", 16, "(none)"},
        {"12x8", 64, "(none)"}, {"0x8", 64, "(none)"}, {"8x0", 64, "(none)"},   {"8x8x8", 64, "(none)"},
        {"8X8", 64, "(none)"},  {"x8", 64, "(none)"},  {"8*8", 64, "(none)"},
    };
    for (const auto& c : frames) {
        EXPECT_EQ(frames_text(parse_frame_pixels(c.text, c.largest_side)), c.frame) << c.text;
    }
}

// The text starts after 21 characters. The names and value of --output take 19 with their indent,
// and two blanks fill the rest; a further line of text is indented by the same 21.
TEST(Arguments, TheHelpOfAnOptionStartsAtOneColumn) {
    EXPECT_EQ(option_help_entry('o', "output", "PATH", "one\ntwo"),
              "  -o, --output PATH  one\n"
              "                     two\n");
    // With no letter, given as 0, its place stays blank so that the long names line up. A null
    // value name means that nothing follows the option's name.
    EXPECT_EQ(option_help_entry(0, "strict", nullptr, "one"), "      --strict       one\n");
    EXPECT_EQ(option_help_entry('s', nullptr, "N", "one"), "  -s N               one\n");
    // Names too wide for the column stand on a line of their own.
    EXPECT_EQ(option_help_entry('t', "transparent", "COLOUR", "one"),
              "  -t, --transparent COLOUR\n"
              "                     one\n");
    // The closest miss: six blanks and "--twelve-chars" take 20 characters, which would leave a
    // single blank before the text, so the name gets its own line.
    EXPECT_EQ(option_help_entry(0, "twelve-chars", nullptr, "one"),
              "      --twelve-chars\n"
              "                     one\n");
}

}  // namespace
