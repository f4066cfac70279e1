#include <gtest/gtest.h>

#include "bmp_header.h"
#include "bitmap_fixture.h"
#include "process.h"

namespace {

const std::string banner =
    "\nQuadrelle (Pentagon 1024 SL) convertor Utility v 1.1.0\n"
    "----------------------------------\n"
    "written by corvalt^lanternjaw crew\n"
    "quadrelle@example.org | https://quadrelle.example.org/\n\n";

const std::string decoding_heading = "\nBMP Decoding data...\n---------------------------------\n";
const std::string success_lines =
    "File sucsefully written:\nsizeX/8, sizeY, blocks #c000,#4000,#e000,#6000\n";

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A 16 x 2 picture: top line palette indices 0..15, bottom line 15..0.
Bytes small_rows() {
    return {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
            0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
}

Bytes small_bitmap() { return make_bmp4(16, 2, small_rows()); }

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
    for (const std::string& path : {missing, std::string(""), dir.path}) {
        const ProcessResult r = run_in_process({path});
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.out, banner + "File: " + path + "\nError opening file: " + path) << path;
    }
    EXPECT_TRUE(list_tree(dir.path).empty());
}

TEST(Run, FilesThatAreNotBitmaps) {
    TempDir dir;
    for (const Bytes& contents : {Bytes{}, Bytes{'B'}, Bytes{'B', 'A', 0, 0}, Bytes{'M', 'B'}}) {
        write_file(dir.file("x.bmp"), contents);
        const ProcessResult r = run_in_process({dir.file("x.bmp")});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(ends_with(r.out, "\nAnalizing... Wrong file format!...")) << r.out;
    }
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"x.bmp"});
}

struct EarlyExit {
    const char* name;
    Bytes file;
    const char* after;    // the text the message follows
    std::string message;  // the end of the output
};

Bytes patched(Bytes bytes, std::size_t offset, std::uint32_t value) {
    put_u32(bytes, offset, value);
    return bytes;
}

Bytes patched16(Bytes bytes, std::size_t offset, std::uint16_t value) {
    put_u16(bytes, offset, value);
    return bytes;
}

Bytes cut(const Bytes& bytes, std::size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

TEST(Run, EveryEarlyExitPrintsItsTextAndWritesNoSprite) {
    const Bytes good = small_bitmap();
    Bytes os2(26, 0);
    os2[0] = 'B';
    os2[1] = 'M';
    put_u32(os2, bmp_field::info_header_size, 12);
    const std::string palette_end = "BMP Used \"Active\" colors: 0\n\n";
    const EarlyExit cases[] = {
        {"RLE4, truncated", patched(good, bmp_field::compression, 2), "",
         decoding_heading + "Error: the file is truncated, the pixel data runs past its end!\n"},
        {"compression -1", patched(good, bmp_field::compression, 0xFFFFFFFF), "", "Sorry! Compressed data not supporded yet!..."},
        {"compression 4", patched(good, bmp_field::compression, 4), "", "Sorry! Compressed data not supporded yet!..."},
        {"8 bits", patched16(good, bmp_field::bits_per_pixel, 8), "",
         decoding_heading + "Sorry! Only 1-bit and 4-bit bitmaps can be converted, this one has 8 bits per pixel!\n"},
        {"RLE8", patched16(patched(good, bmp_field::compression, 1), bmp_field::bits_per_pixel, 8), "", decoding_heading + "Sorry! Compressed data not supporded yet!..."},
        {"RLE4 at 8 bits", patched16(patched(good, bmp_field::compression, 2), bmp_field::bits_per_pixel, 8), "", "Sorry! Compressed data not supporded yet!..."},
        {"bit fields, 32 bits", patched16(patched(good, bmp_field::compression, 3), bmp_field::bits_per_pixel, 32), "", "this one has 32 bits per pixel!\n"},
        {"alpha bit fields, 16 bits", patched16(patched(good, bmp_field::compression, 6), bmp_field::bits_per_pixel, 16), "", "this one has 16 bits per pixel!\n"},
        {"bit fields, 4 bits", patched(good, bmp_field::compression, 3), "", decoding_heading + "Sorry! Compressed data not supporded yet!..."},
        {"bit fields, 1 bit", patched16(patched(good, bmp_field::compression, 6), bmp_field::bits_per_pixel, 1), "", "Sorry! Compressed data not supporded yet!..."},
        {"24 bits", patched16(good, bmp_field::bits_per_pixel, 24), "", "this one has 24 bits per pixel!\n"},
        {"header cut", cut(good, 17), "", "BMP format detected!\n\nError: the file is truncated, its headers are incomplete!\n"},
        {"info header cut", cut(good, 40), "", "BMP format detected!\n\nError: the file is truncated, its headers are incomplete!\n"},
        {"OS/2 header", os2, "", "BMP format detected!\n\nSorry! Info headers shorter than 40 bytes (OS/2 bitmaps) not supported!\n"},
        {"palette past end", patched(good, bmp_field::colors_used, 200), "", palette_end + "Error: the file is truncated, the palette runs past its end!\n"},
        {"width 12", patched(good, bmp_field::width, 12), "", decoding_heading + "Sorry! The width must be a positive multiple of 8 pixels!\n"},
        {"width 4", patched(good, bmp_field::width, 4), "", "Sorry! The width must be a positive multiple of 8 pixels!\n"},
        {"width -16", patched(good, bmp_field::width, 0xFFFFFFF0), "", "Sorry! The width must be a positive multiple of 8 pixels!\n"},
        {"rows past end", cut(good, good.size() - 1), "", decoding_heading + "Error: the file is truncated, the pixel data runs past its end!\n"},
        {"huge height", patched(good, bmp_field::height, 0x7FFFFFFF), "", "Error: the file is truncated, the pixel data runs past its end!\n"},
        {"huge offset", patched(good, bmp_field::data_offset, 0xFFFFFFFF), "", "Error: the file is truncated, the pixel data runs past its end!\n"},
    };
    for (const EarlyExit& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.bmp"), c.file);
        const ProcessResult r = run_in_process({dir.file("pic.bmp")});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(ends_with(r.out, c.message)) << c.name << ":\n" << r.out;
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.bmp"}) << c.name;
    }
}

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
    const ProcessResult r = run_in_process({dir.file("pic.bmp"), "0", "ignored", "too"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(r.out, decoding_heading + success_lines)) << r.out;
    // Palette index i is ScreenColor i; line 0 holds 0..15, line 1 15..0.
    EXPECT_EQ(read_file(dir.file("pic.spr")),
              (Bytes{0x02, 0x02, 0x90, 0x9E, 0xA2, 0xAB, 0x8C, 0xBD, 0xB1, 0x07,
                     0x38, 0x4E, 0x6F, 0x61, 0x5D, 0x54, 0x73, 0x42}));
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"pic.bmp", "pic.spr"}));
}

TEST(Run, ModeOneWritesWholePlanes) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), small_bitmap());
    EXPECT_EQ(run_in_process({dir.file("pic.bmp"), "12"}).status, 0);
    EXPECT_EQ(read_file(dir.file("pic.spr")),
              (Bytes{0x02, 0x02, 0x90, 0x9E, 0x38, 0x4E, 0xA2, 0xAB, 0x6F, 0x61,
                     0x8C, 0xBD, 0x5D, 0x54, 0xB1, 0x07, 0x73, 0x42}));
}

TEST(Run, AnUnknownModeWritesTheHeaderAloneAndSucceeds) {
    for (const char* mode : {"2", "", "x"}) {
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

TEST(Run, TopDownReportShowsTheNegativeHeight) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), as_top_down(small_bitmap()));
    EXPECT_NE(run_in_process({dir.file("pic.bmp")}).out.find("BMP Heigth: -2 px\n"), std::string::npos);
}

TEST(Run, ZeroHeightGivesASpriteOfItsHeader) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), make_bmp4(16, 0, {}));
    EXPECT_EQ(run_in_process({dir.file("pic.bmp")}).status, 0);
    EXPECT_EQ(read_file(dir.file("pic.spr")), (Bytes{0x02, 0x00}));
}

TEST(Run, AnInputNamedLikeItsSpriteIsReplacedByIt) {
    TempDir dir;
    write_file(dir.file("pic.spr"), small_bitmap());
    EXPECT_EQ(run_in_process({dir.file("pic.spr")}).status, 0);
    EXPECT_EQ(read_file(dir.file("pic.spr")).size(), 18u);
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.spr"});
}

TEST(Run, AFileNameOfDotsOnlyWritesNothing) {
    TempDir dir;
    write_file(dir.file("..."), small_bitmap());
    const ProcessResult r = run_in_process({dir.file("...")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.out, decoding_heading + "Error: no sprite name can be formed from: " + dir.file("...") + "\n"))
        << r.out;
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"..."});
}

TEST(Run, SurvivesABitmapCutAtEveryLength) {
    for (const Bytes& whole : {small_bitmap(), with_info_header_size(small_bitmap(), 124)}) {
        TempDir dir;
        for (std::size_t length = 0; length < whole.size(); ++length) {
            write_file(dir.file("cut.bmp"), cut(whole, length));
            const ProcessResult r = run_in_process({dir.file("cut.bmp")});
            EXPECT_EQ(r.status, 1) << length;
            EXPECT_EQ(r.out.find("sucsefully"), std::string::npos) << length;
            ASSERT_EQ(list_tree(dir.path), std::vector<std::string>{"cut.bmp"}) << length;
        }
    }
}

}  // namespace
