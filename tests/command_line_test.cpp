// The converter's command line: what each form of argument means, and the
// errors that end a run with status 2 before anything is read or written.

#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap_fixture.h"
#include "command_line.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

CommandLine parsed(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"quadrelle"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

std::string or_none(const char* text) { return text == nullptr ? "(none)" : text; }

TEST(CommandLine, EachFormOfArgument) {
    const struct {
        std::vector<std::string> args;
        const char* file;
        const char* mode;
        const char* output;
        bool quiet, strict, help, version;
    } cases[] = {
        {{}, nullptr, nullptr, nullptr, false, false, false, false},
        {{"pic.bmp"}, "pic.bmp", nullptr, nullptr, false, false, false, false},
        {{"pic.bmp", "1", "more", "-x"}, "pic.bmp", "1", nullptr, false, false, false, false},
        // After FILE nothing is an option: "-q" is the mode, and names no layout.
        {{"pic.bmp", "-q"}, "pic.bmp", "-q", nullptr, false, false, false, false},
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
        {{"-q", "--", "--", "--"}, "--", "--", nullptr, true, false, false, false},
        {{"-h"}, nullptr, nullptr, nullptr, false, false, true, false},
        {{"--strict", "--help", "pic.bmp"}, "pic.bmp", nullptr, nullptr, false, true, true, false},
        {{"--version"}, nullptr, nullptr, nullptr, false, false, false, true},
    };
    for (const auto& c : cases) {
        const CommandLine line = parsed(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(or_none(line.file), or_none(c.file));
        EXPECT_EQ(or_none(line.mode), or_none(c.mode));
        EXPECT_EQ(line.options.output.value_or("(none)"), or_none(c.output));
        EXPECT_EQ(line.options.quiet, c.quiet);
        EXPECT_EQ(line.options.strict, c.strict);
        EXPECT_EQ(line.options.help, c.help);
        EXPECT_EQ(line.options.version, c.version);
    }
}

TEST(CommandLine, ErrorsEndTheRunWithStatusTwoAndTouchNothing) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"-x", "pic.bmp"}, "unknown option '-x'"},
        {{"-oout.spr", "pic.bmp"}, "unknown option '-oout.spr'"},  // no attached values
        {{"-qh", "pic.bmp"}, "unknown option '-qh'"},              // no bundles
        {{"--out=x.spr", "pic.bmp"}, "unknown option '--out=x.spr'"},  // no abbreviations
        {{"--quiet=yes", "pic.bmp"}, "option '--quiet' takes no value"},
        {{"-o"}, "option '-o' needs a value"},
        {{"--output"}, "option '--output' needs a value"},
        {{"-o", "", "pic.bmp"}, "the sprite's path after -o or --output is empty"},
        {{"--output=", "pic.bmp"}, "the sprite's path after -o or --output is empty"},
        {{"-q"}, "no FILE after the options"},
        {{"--strict", "--"}, "no FILE after the options"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(parsed(c.args).error, c.error);

        TempDir dir;
        write_file(dir.file("pic.bmp"), make_bmp4(16, 2, filled_rows(16, 2, 0x12)));
        const ProcessResult r = run_quadrelle(dir.path, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("quadrelle: ") + c.error + "; try 'quadrelle --help'\n");
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.bmp"});
    }
}

}  // namespace
