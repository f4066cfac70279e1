/*
 * Runs the converter on small pictures and checks what a user gets from it: the exit status, the
 * printed text and the files left in the folder. A test that needs files makes its own TempDir,
 * writes a picture built by the fixture helpers there, runs the program on it and compares the
 * sprite byte for byte and the output whole, by its end or by a phrase. small_bitmap() is the
 * shared input, so changing its pixels changes the expected sprites. Tests share only constants
 * and helpers and can run in any order, but the cases of the last one share a folder and build on
 * one another.
 */
#include <gtest/gtest.h>

#include "bmp_header.h"
#include "bitmap_fixture.h"
#include "process.h"

namespace {

// Two tests compare the whole output with this text in front, so even a changed space or dash in
// the program's banner must be changed here too.
const std::string banner =
    "\nQuadrelle (Pentagon 1024 SL) convertor Utility v 1.4.0\n"
    "----------------------------------\n"
    "written by corvalt^lanternjaw crew\n"
    "quadrelle@example.org | https://quadrelle.example.org/\n\n";

const std::string decoding_heading = "\nBMP Decoding data...\n---------------------------------\n";
// A successful run ends with these lines unless mask or listing reports follow them. They are
// matched exactly as the program spells them.
const std::string success_lines = "File sucsefully written:\nsizeX/8, sizeY, blocks #c000,#4000,#e000,#6000\n";

// The size test must come first: with a text of 3 characters and a tail of 5, the unsigned
// subtraction would wrap to a huge position and compare() would throw instead of the check
// failing.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A 16 x 2 picture: top line palette indices 0..15, bottom line 15..0.
Bytes small_rows() {
    // Two pixels a byte, high nibble first: 0x01 is pixels 0 and 1. A line of 16 pixels takes 8
    // bytes, so 0xFE starts the bottom line.
    return {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
}

Bytes small_bitmap() { return make_bmp4(16, 2, small_rows()); }

// Asking for nothing is not an error: the status is 0, and the output is compared whole, so
// nothing may be printed besides the banner and the usage.
TEST(Run, NoArgumentPrintsTheUsage) {
    const ProcessResult r = run_in_process({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner +
                         "Usage: quadrelle.exe filename [mode]\n"
                         "mode 0 (default) per one line: 1st line #c000,#4000,#e000,#6000, 2nd line #c000,... \n"
                         "     1 whole sprite: 1st #c000, 2nd #4000...\n"
                         "\n");
}

TEST(Run, InputsThatCannotBeOpened) {
    TempDir dir;
    const std::string missing = dir.file("x.bmp");
    // dir.path is a folder, not a file, and must be refused with the same message as a missing
    // file.
    for (const std::string& path : {missing, std::string(""), dir.path}) {
        const ProcessResult r = run_in_process({path});
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.out, banner + "File: " + path + "\nError opening file: " + path) << path;
    }
    // A refused input must not leave an empty or partial sprite behind.
    EXPECT_TRUE(list_tree(dir.path).empty());
}

TEST(Run, FilesThatAreNotBitmaps) {
    TempDir dir;
    // Files too short for a signature, one with only its first letter right, and one with the two
    // letters swapped: both bytes must be there, in order.
    for (const Bytes& contents : {Bytes{}, Bytes{'B'}, Bytes{'B', 'A', 0, 0}, Bytes{'M', 'B'}}) {
        write_file(dir.file("x.bmp"), contents);
        const ProcessResult r = run_in_process({dir.file("x.bmp")});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(ends_with(r.out, "\nAnalizing... Wrong file format!...")) << r.out;
    }
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"x.bmp"});
}

// Takes the bytes by value, so the caller's picture stays as it was and a temporary can be passed
// straight in.
Bytes patched(Bytes bytes, std::size_t offset, std::uint32_t value) {
    put_u32(bytes, offset, value);
    return bytes;
}

// 200 colours are more than the 16 that 4 bits can index. The count must still appear in the
// report, while the palette heading must not, which pins the check between the two.
TEST(Run, PaletteCheckComesAfterTheHeaderReportAndBeforeThePalette) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), patched(small_bitmap(), bmp_field::colors_used, 200));
    const ProcessResult r = run_in_process({dir.file("pic.bmp")});
    EXPECT_NE(r.out.find("BMP Used colors: 200\n"), std::string::npos);
    EXPECT_EQ(r.out.find("BMP Palette:"), std::string::npos);
}

TEST(Run, ConvertsAndPrintsTheSuccessLines) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), small_bitmap());
    const ProcessResult r = run_in_process({dir.file("pic.bmp"), "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(r.out, decoding_heading + success_lines)) << r.out;
    // Palette index i is ScreenColor i; line 0 holds 0..15, line 1 15..0.
    EXPECT_EQ(read_file(dir.file("pic.spr")), (Bytes{0x02, 0x02, 0x90, 0x9E, 0xA2, 0xAB, 0x8C, 0xBD, 0xB1, 0x07, 0x38,
                                                     0x4E, 0x6F, 0x61, 0x5D, 0x54, 0x73, 0x42}));
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"pic.bmp", "pic.spr"}));
}

TEST(Run, EachFileBesideTheSpriteIsNamedAfterItAndReported) {
    // The mask with a see-through colour but not inside the sprite, then
    // the include and the header, each named as the sprite with its own
    // extension, each reported in that order after the success lines.
    const struct {
        std::vector<std::string> options;
        std::string sprite;
        // Compared as a whole list with the folder's listing, so the order counts, the input is
        // included and any stray file fails the case.
        std::vector<std::string> files;
        std::string reported;  // with D for the folder
    } cases[] = {
        {{"-t", "0", "--asm", "--c"},
         "",
         {"pic.bmp", "pic.h", "pic.inc", "pic.msk", "pic.spr"},
         "Mask written: D/pic.msk\nListing written: D/pic.inc\nListing written: D/pic.h\n"},
        {{"--c", "--asm"},
         "",
         {"pic.bmp", "pic.h", "pic.inc", "pic.spr"},
         "Listing written: D/pic.inc\nListing written: D/pic.h\n"},
        {{"-t", "0", "--interleave", "--c"}, "", {"pic.bmp", "pic.h", "pic.spr"}, "Listing written: D/pic.h\n"},
        {{"-t", "0"}, "hero.v2.spr", {"hero.v2.msk", "hero.v2.spr", "pic.bmp"}, "Mask written: D/hero.v2.msk\n"},
        {{"--asm"}, "hero", {"hero", "hero.inc", "pic.bmp"}, "Listing written: D/hero.inc\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.bmp"), small_bitmap());
        std::vector<std::string> args = c.options;
        // Without -o the sprite takes the picture's name, pic.spr. With it, only the last
        // extension is replaced for the other files (hero.v2.spr gives hero.v2.msk), and a name
        // without one gets it appended (hero gives hero.inc).
        if (!c.sprite.empty()) {
            args.insert(args.end(), {"-o", dir.file(c.sprite)});
        }
        args.push_back(dir.file("pic.bmp"));
        const ProcessResult r = run_in_process(args);
        EXPECT_EQ(r.status, 0) << r.out;
        std::string reported = c.reported;
        for (std::size_t at = reported.find("D/"); at != std::string::npos; at = reported.find("D/", at)) {
            reported.replace(at, 1, dir.path);
            // Continue after the inserted path: if the folder's own name held "D/", searching from
            // the same place would find it again and never end.
            at += dir.path.size();
        }
        EXPECT_TRUE(ends_with(r.out, decoding_heading + success_lines + reported)) << r.out;
        EXPECT_EQ(list_tree(dir.path), c.files) << c.reported;
    }
}

TEST(Run, ModeOneWritesWholePlanes) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), small_bitmap());
    EXPECT_EQ(run_in_process({dir.file("pic.bmp"), "12"}).status, 0);
    EXPECT_EQ(read_file(dir.file("pic.spr")), (Bytes{0x02, 0x02, 0x90, 0x9E, 0x38, 0x4E, 0xA2, 0xAB, 0x6F, 0x61, 0x8C,
                                                     0xBD, 0x5D, 0x54, 0xB1, 0x07, 0x73, 0x42}));
}

TEST(Run, AnUnknownModeWritesTheHeaderAloneAndSucceeds) {
    for (const char* mode : {"2", "", "x"}) {
        // A new folder for each mode, so a sprite left by the previous one cannot satisfy the
        // check.
        TempDir dir;
        write_file(dir.file("pic.bmp"), small_bitmap());
        const ProcessResult r = run_in_process({dir.file("pic.bmp"), mode});
        EXPECT_EQ(r.status, 0) << mode;
        EXPECT_TRUE(ends_with(r.out, success_lines)) << mode;
        EXPECT_EQ(read_file(dir.file("pic.spr")), (Bytes{0x02, 0x02})) << mode;
    }
}

TEST(Run, LongerInfoHeadersAndTopDownBitmapsGiveTheSameSprite) {
    TempDir dir;
    write_file(dir.file("plain.bmp"), small_bitmap());
    // This sprite is the yardstick for the variants, so the test stops here if it could not be
    // made.
    ASSERT_EQ(run_in_process({dir.file("plain.bmp")}).status, 0);
    const Bytes expected = read_file(dir.file("plain.spr"));
    const struct {
        const char* name;
        Bytes file;
    } variants[] = {
        {"v4", with_info_header_size(small_bitmap(), 108)},
        {"v5", with_info_header_size(small_bitmap(), 124)},
        {"topdown", as_top_down(small_bitmap())},
        {"topdownv5", as_top_down(with_info_header_size(small_bitmap(), 124))},
    };
    for (const auto& v : variants) {
        write_file(dir.file(std::string(v.name) + ".bmp"), v.file);
        const ProcessResult r = run_in_process({dir.file(std::string(v.name) + ".bmp")});
        EXPECT_EQ(r.status, 0) << v.name << r.out;
        EXPECT_EQ(read_file(dir.file(std::string(v.name) + ".spr")), expected) << v.name;
    }
}

// The report shows the height as stored, sign included, although the sprite comes out the same as
// for a bottom-up picture.
TEST(Run, TopDownReportShowsTheNegativeHeight) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), as_top_down(small_bitmap()));
    EXPECT_NE(run_in_process({dir.file("pic.bmp")}).out.find("BMP Heigth: -2 px\n"), std::string::npos);
}

// No lines means no pixel bytes: only the width, 16 / 8 = 2, and the height 0 are written.
TEST(Run, ZeroHeightGivesASpriteOfItsHeader) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), make_bmp4(16, 0, {}));
    EXPECT_EQ(run_in_process({dir.file("pic.bmp")}).status, 0);
    EXPECT_EQ(read_file(dir.file("pic.spr")), (Bytes{0x02, 0x00}));
}

// Replacing the extension of pic.spr gives pic.spr again, so writing the sprite would destroy the
// input. The run must fail and leave the picture's bytes unchanged.
TEST(Run, AnInputNamedLikeItsSpriteIsNotWrittenOver) {
    TempDir dir;
    write_file(dir.file("pic.spr"), small_bitmap());
    const ProcessResult r = run_in_process({dir.file("pic.spr")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.out, decoding_heading + "Error: the sprite " + dir.file("pic.spr") + " is the picture " +
                                     dir.file("pic.spr") + " itself, which is not written over!\n"))
        << r.out;
    EXPECT_EQ(read_file(dir.file("pic.spr")), small_bitmap());
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.spr"});
}

// The refusal comes only after the decoding heading, and the folder must still hold nothing but
// the input.
TEST(Run, AFileNameOfDotsOnlyWritesNothing) {
    TempDir dir;
    write_file(dir.file("..."), small_bitmap());
    const ProcessResult r = run_in_process({dir.file("...")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        ends_with(r.out, decoding_heading + "Error: no sprite name can be formed from: " + dir.file("...") + "\n"))
        << r.out;
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"..."});
}

TEST(Run, EveryFileNameIsPrintedWithItsControlBytesEscaped) {
    // A name may hold terminal sequences: printed raw, it would drive the
    // user's terminal. Both programs show each control byte as \xHH, in
    // the report, in every message and in the quiet prefix.
    const std::string name = "red\x1b[31m\x07";
    // The doubled backslashes make this the visible text \x1B, with upper-case hex digits, not the
    // control byte itself.
    const std::string shown = "red\\x1B[31m\\x07";
    // One folder serves all the cases, and their order matters: the preview cases read the sprite
    // that the first conversions write. The names are relative to this folder.
    TempDir dir;
    write_file(dir.file(name + ".bmp"), small_bitmap());
    const struct {
        std::vector<std::string> args;
        const char* program;
        int status;
        std::string out_has, err;  // out_has: a text the report ends with, or holds
    } cases[] = {
        // (An include cannot hold such a name in its strings: no --asm.)
        {{"-t", "0", "--c", name + ".bmp"},
         QUADRELLE_EXE,
         0,
         "Mask written: " + shown + ".msk\nListing written: " + shown + ".h\n",
         ""},
        {{name + ".bmp"}, QUADRELLE_EXE, 0, "File: " + shown + ".bmp\n", ""},
        {{"gone\x1b.bmp"}, QUADRELLE_EXE, 1, "Error opening file: gone\\x1B.bmp", ""},
        {{"-q", "gone\x1b.bmp"}, QUADRELLE_EXE, 1, "", "quadrelle: gone\\x1B.bmp: Error opening file: gone\\x1B.bmp\n"},
        {{"-o", "no\x1b/x.spr", name + ".bmp"}, QUADRELLE_EXE, 1, "Error writing file: no\\x1B/x.spr", ""},
        {{"-q", "-o", "no\x1b/x.spr", name + ".bmp"},
         QUADRELLE_EXE,
         1,
         "",
         "quadrelle: " + shown + ".bmp: Error writing file: no\\x1B/x.spr\n"},
        {{name + ".spr"},
         QUADRELLE_PREVIEW_EXE,
         0,
         "quadrelle-preview: wrote " + shown + "-preview.bmp, 16 x 2 pixels\n",
         ""},
        {{"gone\x1b.spr"}, QUADRELLE_PREVIEW_EXE, 1, "", "quadrelle-preview: gone\\x1B.spr: cannot be read\n"},
        {{"--mask", "gone\x1b.msk", name + ".spr"},
         QUADRELLE_PREVIEW_EXE,
         1,
         "",
         "quadrelle-preview: gone\\x1B.msk: cannot be read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProcessResult r = run_quadrelle(dir.path, c.args, "", "", c.program);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
        EXPECT_EQ(r.err, c.err);
        // Standard output is only searched for a phrase above, so raw control bytes need this
        // check of their own; the error text is compared whole and cannot hide any.
        EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos) << r.out;
    }
}

}  // namespace
