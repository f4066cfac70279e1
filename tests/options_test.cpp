// The options for build scripts, run as a process: -o, -q, --strict, --help
// and --version.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "process.h"
#include "rle.h"

namespace {

namespace fs = std::filesystem;

const std::string example_sprite = "examples/expected/rainbow-mode0.spr";

TEST(Options, HelpAndVersion) {
    const ProcessResult help = run_quadrelle(".", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("convertor Utility v 1.4.0\n"), std::string::npos) << help.out;
    for (const char* option : {"Usage: quadrelle [OPTION]... FILE [MODE]\n", "-o, --output PATH", "-q, --quiet",
                               "--strict", "--shifts N", "--dedup", "-h, --help", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // The options' lines fit a terminal of 80 columns (the mode lines keep
    // their old width).
    std::istringstream lines(help.out.substr(help.out.find("Options, before FILE:")));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_EQ(run_quadrelle(".", {"-h"}).out, help.out);
    const ProcessResult version = run_quadrelle(".", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quadrelle 1.4.0\n");
    EXPECT_EQ(version.err, "");
}

TEST(Options, OutputGoesExactlyWhereItSays) {
    ExampleDir example;
    fs::create_directory(example.dir.file("gfx"));
    // Into another folder, under a name of any form.
    ASSERT_EQ(run_quadrelle(example.dir.path, {"-o", "gfx/hero.bin", "rainbow.bmp"}).status, 0);
    EXPECT_EQ(read_file(example.dir.file("gfx/hero.bin")), read_file(source_path(example_sprite)));
    // Over an existing file, whose mode it keeps.
    write_file(example.dir.file("gfx/old.spr"), Bytes{1, 2, 3});
    ASSERT_EQ(chmod(example.dir.file("gfx/old.spr").c_str(), 0600), 0);
    ASSERT_EQ(run_quadrelle(example.dir.path, {"--output=gfx/old.spr", "rainbow.bmp", "1"}).status, 0);
    EXPECT_EQ(read_file(example.dir.file("gfx/old.spr")),
              read_file(source_path("examples/expected/rainbow-mode1.spr")));
    struct stat info {};
    ASSERT_EQ(stat(example.dir.file("gfx/old.spr").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Never over the input (the output paths' own tests have the message).
    ASSERT_EQ(run_quadrelle(example.dir.path, {"-o", "rainbow.bmp", "rainbow.bmp"}).status, 1);
    EXPECT_EQ(read_file(example.dir.file("rainbow.bmp")), read_file(source_path("examples/rainbow.bmp")));
    EXPECT_EQ(list_tree(example.dir.path),
              (std::vector<std::string>{"gfx", "gfx/hero.bin", "gfx/old.spr", "rainbow.bmp"}));
}

TEST(Options, AnOutputInAFolderThatIsNotThereIsAWriteErrorThatNamesIt) {
    ExampleDir example;
    const ProcessResult r = run_quadrelle(example.dir.path, {"-o", "no/such/hero.spr", "rainbow.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with("---------------------------------\nError writing file: no/such/hero.spr")) << r.out;
    EXPECT_EQ(list_tree(example.dir.path), std::vector<std::string>{"rainbow.bmp"});
}

TEST(Options, QuietPrintsNothingForAGoodFile) {
    ExampleDir example;
    const ProcessResult r = run_quadrelle(example.dir.path, {"-q", "rainbow.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(example.dir.file("rainbow.spr")), read_file(source_path(example_sprite)));
}

Bytes with_entry(Bytes bmp, unsigned index, PaletteColor color) {
    const std::size_t at = 14 + 40 + 4 * index;
    bmp.at(at) = color.blue;
    bmp.at(at + 1) = color.green;
    bmp.at(at + 2) = color.red;
    return bmp;
}

TEST(Options, QuietGivesEachLineOfAFailureOnTheErrorStreamWithTheSameStatus) {
    Bytes compressed = make_bmp4(16, 2, filled_rows(16, 2, 0x12));
    put_u32(compressed, bmp_field::compression, 1);
    Bytes deep = make_bmp4(16, 2, filled_rows(16, 2, 0x12));
    put_u16(deep, bmp_field::bits_per_pixel, 48);
    // Two entries off the screen's levels, both used: two lines.
    const Bytes off_levels =
        with_entry(with_entry(make_bmp4(16, 2, filled_rows(16, 2, 0x12)), 1, {255, 128, 0}), 2, {1, 2, 3});
    const struct {
        const char* name;
        std::optional<Bytes> file;  // none: no file at all
        std::vector<std::string> options;
        std::vector<std::string> lines;
    } cases[] = {
        {"missing", std::nullopt, {}, {"Error opening file: pic.bmp"}},
        {"not a bitmap", Bytes{'G', 'I', 'F', '8'}, {}, {"Wrong file format!..."}},
        {"compressed", compressed, {}, {"Sorry! Compressed data not supporded yet!..."}},
        {"48 bits",
         deep,
         {},
         {"Sorry! Only 1-, 4-, 8-, 16-, 24- and 32-bit bitmaps can be converted, this one has 48 bits per pixel!"}},
        {"unwritable",
         make_bmp4(16, 2, filled_rows(16, 2, 0x12)),
         {"-o", "no/pic.spr"},
         {"Error writing file: no/pic.spr"}},
        {"strict",
         off_levels,
         {"--strict"},
         {"Not a screen colour: palette entry 1, #FF8000, became red; pixels using it: 16, the first at (0, 0)",
          "Not a screen colour: palette entry 2, #010203, became black; pixels using it: 16, the first at (1, 0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.file) {
            write_file(dir.file("pic.bmp"), *c.file);
        }
        std::vector<std::string> loud = c.options;
        loud.push_back("pic.bmp");
        std::vector<std::string> quiet{"-q"};
        quiet.insert(quiet.end(), loud.begin(), loud.end());
        const ProcessResult plain = run_quadrelle(dir.path, loud);
        const ProcessResult r = run_quadrelle(dir.path, quiet);
        EXPECT_EQ(plain.status, 1);
        EXPECT_EQ(r.status, plain.status);
        EXPECT_EQ(r.out, "");
        std::string expected;
        for (const std::string& line : c.lines) {
            expected += "quadrelle: pic.bmp: " + line + "\n";
            EXPECT_NE(plain.out.find(line), std::string::npos) << plain.out;
        }
        EXPECT_EQ(r.err, expected);
        EXPECT_EQ(list_tree(dir.path), c.file ? std::vector<std::string>{"pic.bmp"} : std::vector<std::string>{});
    }
}

TEST(Options, StrictNamesEachUsedEntryOffTheScreensColoursAndWritesNothing) {
    // Line 0 holds indices 0 to 15, line 1 holds 15 to 0. Entry 7 is
    // (255, 177, 0): on the screen's levels, but no screen colour, so black.
    Bytes rows(16);
    for (unsigned i = 0; i < 8; ++i) {
        rows[i] = static_cast<std::uint8_t>((2 * i) << 4 | (2 * i + 1));
        rows[8 + i] = static_cast<std::uint8_t>((15 - 2 * i) << 4 | (14 - 2 * i));
    }
    TempDir dir;
    write_file(dir.file("pic.bmp"), with_entry(make_bmp4(16, 2, rows), 7, {255, 177, 0}));
    const ProcessResult r = run_quadrelle(dir.path, {"--strict", "pic.bmp"});
    EXPECT_EQ(r.status, 1);
    // Entry 15 of the test palette is no screen colour either.
    EXPECT_TRUE(
        r.out.ends_with("\nBMP Decoding data...\n---------------------------------\n"
                        "Not a screen colour: palette entry 7, #FFB100, became black; pixels using it: 2, "
                        "the first at (7, 0)\n"
                        "Not a screen colour: palette entry 15, #123456, became black; pixels using it: 2, "
                        "the first at (15, 0)\n"))
        << r.out;
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.bmp"});
    // Without --strict the same file converts, as it always did.
    EXPECT_EQ(run_quadrelle(dir.path, {"pic.bmp"}).status, 0);
}

TEST(Options, StrictPassesWhatNoPixelUsesAndExactScreenColours) {
    // Entry 9 is off the levels, but no pixel uses it. GIMP's exports with
    // the shipped palette pass; ImageMagick's are checked by recipes.sh.
    TempDir dir;
    write_file(dir.file("pic.bmp"), with_entry(make_bmp4(16, 2, filled_rows(16, 2, 0x12)), 9, {200, 100, 50}));
    for (const std::string& file :
         {std::string("pic.bmp"), source_path("tests/data/gimp/colours-4bit-40.bmp"),
          source_path("tests/data/gimp/colours-rle4.bmp"), source_path("tests/data/gimp/mask-1bit.bmp")}) {
        const ProcessResult r = run_quadrelle(dir.path, {"--strict", "-o", "out.spr", file});
        EXPECT_EQ(r.status, 0) << file << "\n" << r.out;
    }
}

TEST(Options, StrictCountsWhatAnRleStreamLeavesUnsetAsEntryZero) {
    // A 16 x 4 RLE4 picture whose stream sets 3 pixels of line 2 (a stored
    // row, bottom up) and ends: the other 61 pixels are index 0, whose entry
    // here is not a screen colour.
    Bytes bmp = make_bmp4(16, 4, filled_rows(16, 4, 0));
    bmp.resize(14 + 40 + 64);
    put_u32(bmp, bmp_field::compression, compression_rle4);
    const Bytes stream{0x00, 0x00, 0x03, 0x11, 0x00, 0x01};  // line end, 3 pixels of index 1, the end
    bmp.insert(bmp.end(), stream.begin(), stream.end());
    TempDir dir;
    write_file(dir.file("pic.bmp"), with_entry(bmp, 0, {10, 0, 0}));
    const ProcessResult r = run_quadrelle(dir.path, {"--strict", "pic.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        r.out.ends_with("Not a screen colour: palette entry 0, #0A0000, became black; pixels using it: 61, "
                        "the first at (0, 0)\n"))
        << r.out;
}

TEST(Options, StrictRefusesPixelsPastThePalettesEnd) {
    // Two entries examined, but the pixels use index 5, which is drawn black.
    Bytes bmp = make_bmp4(16, 2, filled_rows(16, 2, 0x05));
    put_u32(bmp, bmp_field::colors_used, 2);
    TempDir dir;
    write_file(dir.file("pic.bmp"), bmp);
    const ProcessResult r = run_quadrelle(dir.path, {"--strict", "pic.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        r.out.ends_with("Not a screen colour: palette index 5 is past the palette's end, and became black; "
                        "pixels using it: 16, the first at (1, 0)\n"))
        << r.out;
}

}  // namespace
