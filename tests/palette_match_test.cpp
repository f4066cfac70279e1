#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "bitmap_checks.h"
#include "palette_match.h"
#include "report.h"
#include "process.h"

namespace {

TEST(QuantizeChannel, ForcesEveryValueToAScreenLevel) {
    const struct {
        unsigned in, out;
    } cases[] = {{0, 0},     {128, 0},   {171, 0},   {172, 177}, {173, 177},
                 {177, 177}, {181, 177}, {182, 255}, {200, 255}, {255, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(quantize_channel(static_cast<std::uint8_t>(c.in)), c.out) << c.in;
    }
}

TEST(ClassifyPaletteEntry, MatchesAndPrintsTheEntry) {
    const struct {
        std::uint8_t blue, green, red, reserved;
        ScreenColor color;
        const char* line;
    } cases[] = {
        {0xFF, 0xFF, 0xFF, 0x00, 13, "[#FF,#FF,#FF,#0] modifyed to white\n"},
        {0xB1, 0xB1, 0xB1, 0x00, 14, "[#B1,#B1,#B1,#0] modifyed to grey\n"},
        {0x00, 0x00, 0xB1, 0x00, 2, "[#0,#0,#B1,#0] modifyed to red dark\n"},
        {0x00, 0xB1, 0xFF, 0x00, 0, "[#0,#B1,#FF,#0] modifyed to black\n"},  // mixed levels
        {0x00, 0x00, 0x80, 0x00, 0, "[#0,#0,#80,#0] modifyed to black\n"},   // 128 is off
        {0xB5, 0x00, 0xAD, 0xAB, 10, "[#B5,#0,#AD,#AB] modifyed to magenta dark\n"},
        {0xC8, 0xFF, 0x00, 0x00, 11, "[#C8,#FF,#0,#0] modifyed to cyan\n"},
    };
    for (const auto& c : cases) {
        const ScreenColor color = classify_palette_entry(c.blue, c.green, c.red);
        EXPECT_EQ(color, c.color) << c.line;
        const MatchedEntry entry{c.blue, c.green, c.red, c.reserved, color};
        EXPECT_EQ(printed([&](std::FILE* out) { print_palette_entry(out, entry); }), c.line);
    }
}

TEST(ClassifyPaletteEntry, DarkAndBrightChannelsDoNotMix) {
    // Only the listed triples are screen colours; a bright and a dark channel
    // together give black.
    EXPECT_EQ(classify_palette_entry(0xB1, 0xFF, 0xFF), 0);
    EXPECT_EQ(classify_palette_entry(0xFF, 0xFF, 0xB1), 0);
    EXPECT_EQ(classify_palette_entry(0xB1, 0xB1, 0xFF), 0);
}

TEST(ColorName, NamesTheFifteenColoursAndNothingElse) {
    EXPECT_STREQ(color_name(0), "black");
    EXPECT_STREQ(color_name(8), "yellow dark");
    EXPECT_STREQ(color_name(14), "grey");
    EXPECT_STREQ(color_name(15), "Unknown");
    EXPECT_STREQ(color_name(255), "Unknown");
}

TEST(PaletteCount, FromColorsUsedOrTheBitDepth) {
    const struct {
        std::uint32_t colors_used;
        std::uint16_t bits;
        unsigned count;
    } cases[] = {{0, 4, 16},   {2, 4, 2},       {0, 1, 2},      {0, 7, 128},    {0, 0, 0},
                 {0, 24, 0},   {300, 4, 44},    {256, 4, 16},   {0xFFFFFFFF, 4, 255},
                 // 8 bits: colors_used when it is 1 to 256, else every index.
                 {0, 8, 256},  {1, 8, 1},       {15, 8, 15},    {255, 8, 255},  {256, 8, 256},
                 {257, 8, 256}, {0xFFFFFFFF, 8, 256}};
    for (const auto& c : cases) {
        BitmapHeader h;
        h.colors_used = c.colors_used;
        h.bits_per_pixel = c.bits;
        EXPECT_EQ(palette_count(h), c.count) << c.colors_used << " colours, " << c.bits << " bits";
    }
}

TEST(MatchPalette, PrintsTheSectionAndFillsTheMap) {
    Bytes bmp = make_bmp4(8, 1, filled_rows(8, 1, 0));
    put_u32(bmp, bmp_field::colors_used, 11);
    PaletteMap map;
    map.entries[11] = 7;  // left alone: only the counted entries are filled
    const std::string text = printed([&](std::FILE* out) {
        const FileImage image = image_of(bmp);
        BitmapHeader header;
        EXPECT_EQ(read_bitmap_header(image, header), BitmapProblem::none);
        print_palette_section(out, match_palette(image.bytes.data.get() + palette_offset(header),
                                                 palette_count(header), map));
    });
    EXPECT_EQ(text.rfind("BMP Palette:\n---------------------------------\nBMP Use calculated colors: 11\n\n"
                         "BMP color 0[#0] [#0,#0,#0,#0] modifyed to black\n"
                         "BMP color 1[#1] [#0,#0,#FF,#0] modifyed to red\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("BMP color 10[#a] [#B1,#0,#B1,#0] modifyed to magenta dark\n"), std::string::npos);
    for (unsigned i = 0; i < 11; ++i) {
        EXPECT_EQ(map.entries[i], i);
    }
    EXPECT_EQ(map.entries[11], 7);
}

TEST(MatchPalette, ReadsThePaletteBehindALongerInfoHeader) {
    const Bytes bmp = with_info_header_size(make_bmp4(8, 1, filled_rows(8, 1, 0)), 124);
    PaletteMap map;
    const std::string text = printed([&](std::FILE* out) {
        const FileImage image = image_of(bmp);
        BitmapHeader header;
        EXPECT_EQ(read_bitmap_header(image, header), BitmapProblem::none);
        print_palette_section(out, match_palette(image.bytes.data.get() + palette_offset(header),
                                                 palette_count(header), map));
    });
    EXPECT_NE(text.find("BMP color 13[#d] [#FF,#FF,#FF,#0] modifyed to white\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("#5A"), std::string::npos) << "read the colour-space fields";
    EXPECT_EQ(map.entries[13], 13);
}

TEST(MatchPalette, ExaminesBytesPastTheRealPaletteThatLieInTheFile) {
    // 17 entries: the 17th is the first four bytes of the pixel rows.
    Bytes bmp = make_bmp4(8, 1, Bytes{0xDD, 0xDD, 0xDD, 0xD0});
    put_u32(bmp, bmp_field::colors_used, 17);
    PaletteMap map;
    const std::string text = printed([&](std::FILE* out) {
        const FileImage image = image_of(bmp);
        BitmapHeader header;
        EXPECT_EQ(read_bitmap_header(image, header), BitmapProblem::none);
        print_palette_section(out, match_palette(image.bytes.data.get() + palette_offset(header),
                                                 palette_count(header), map));
    });
    EXPECT_NE(text.find("BMP color 16[#10] [#DD,#DD,#DD,#D0] modifyed to white\n"), std::string::npos) << text;
    EXPECT_EQ(map.entries[16], 13);
}

}  // namespace
