/*
 * Checks the path from a palette's file bytes to screen colours with tables of cases. The first
 * tests take the small steps alone: a channel forced to a level, a blue, green, red triple matched
 * to a colour code, the code's name, and the number of entries to read. MatchPalette then runs
 * these together on whole BMP files, comparing both the printed section and the index map that is
 * filled on the way. SeeThroughIndices works on a palette built by hand, so it needs no file.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "bitmap_checks.h"
#include "palette_match.h"
#include "see_through_indices.h"
#include "report.h"
#include "process.h"

namespace {

// The cases sit on both sides of each bound: 171 still drops to 0, 172 to 181 become 177 (0xB1),
// and 182 is the first to become 255. Input and output are held as unsigned, so a failure prints
// numbers and not characters.
TEST(QuantizeChannel, ForcesEveryValueToAScreenLevel) {
    const struct {
        unsigned in, out;
    } cases[] = {{0, 0},     {128, 0},   {171, 0},   {172, 177}, {173, 177},
                 {177, 177}, {181, 177}, {182, 255}, {200, 255}, {255, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(quantize_channel(static_cast<std::uint8_t>(c.in)), c.out) << c.in;
    }
}

// The text shows the entry's own bytes, not the levels they were matched at. In the magenta dark
// case 0xB5 (181) and 0xAD (173) both count as 177, yet they print as B5 and AD.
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
        // The reserved byte isn't passed in, so it can't sway the match; it goes into the entry
        // for printing alone, as 0xAB does above.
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
    // Arguments run blue, green, red, so here red is the dark channel beside two bright ones.
    EXPECT_EQ(classify_palette_entry(0xFF, 0xFF, 0xB1), 0);
    EXPECT_EQ(classify_palette_entry(0xB1, 0xB1, 0xFF), 0);
}

// Codes 0 to 14 have names; 15 is the first value past them.
TEST(ColorName, NamesTheFifteenColoursAndNothingElse) {
    EXPECT_STREQ(color_name(0), "black");
    EXPECT_STREQ(color_name(8), "yellow dark");
    EXPECT_STREQ(color_name(14), "grey");
    EXPECT_STREQ(color_name(15), "Unknown");
    EXPECT_STREQ(color_name(255), "Unknown");
}

// Below 8 bits the expected count follows the low byte of colors_used: 300 gives 300 - 256 = 44,
// while 256 leaves 0 and so falls back to 2^4 = 16. At 8 bits the whole value counts, so 257 gives
// 256 entries and not 1. Depths 0 and 24 without colors_used give no entries.
TEST(PaletteCount, FromColorsUsedOrTheBitDepth) {
    const struct {
        std::uint32_t colors_used;
        std::uint16_t bits;
        unsigned count;
    } cases[] = {{0, 4, 16},
                 {2, 4, 2},
                 {0, 1, 2},
                 {0, 7, 128},
                 {0, 0, 0},
                 {0, 24, 0},
                 {300, 4, 44},
                 {256, 4, 16},
                 {0xFFFFFFFF, 4, 255},
                 // 8 bits: colors_used when it is 1 to 256, else every index.
                 {0, 8, 256},
                 {1, 8, 1},
                 {15, 8, 15},
                 {255, 8, 255},
                 {256, 8, 256},
                 {257, 8, 256},
                 {0xFFFFFFFF, 8, 256}};
    for (const auto& c : cases) {
        BitmapHeader h;
        h.colors_used = c.colors_used;
        h.bits_per_pixel = c.bits;
        EXPECT_EQ(palette_count(h), c.count) << c.colors_used << " colours, " << c.bits << " bits";
    }
}

// Takes the file by value, so the caller's bytes stay as they were. Just the count field changes:
// the palette and the pixel rows keep their places, which is how a count of 17 reaches into the
// rows.
Bytes with_colors_used(Bytes bmp, std::uint32_t count) {
    put_u32(bmp, bmp_field::colors_used, count);
    return bmp;
}

TEST(MatchPalette, PrintsTheSectionAndFillsTheMapForTheEntriesExamined) {
    const struct {
        const char* what;
        Bytes bmp;
        std::vector<std::string> lines;  // in the section, in this order
        const char* absent;              // nowhere in it ("" for nothing)
        std::vector<std::pair<unsigned, ScreenColor>> map;
    } cases[] = {
        {"11 entries counted",
         with_colors_used(make_bmp4(8, 1, filled_rows(8, 1, 0)), 11),
         {"BMP Palette:\n---------------------------------\nBMP Use calculated colors: 11\n\n"
          "BMP color 0[#0] [#0,#0,#0,#0] modifyed to black\n"
          "BMP color 1[#1] [#0,#0,#FF,#0] modifyed to red\n",
          "BMP color 10[#a] [#B1,#0,#B1,#0] modifyed to magenta dark\n"},
         "BMP color 11[",
         // Entry 11 is past the count: the map keeps what it held (7).
         {{0, 0}, {1, 1}, {5, 5}, {10, 10}, {11, 7}}},
        {"behind a 124-byte info header",
         with_info_header_size(make_bmp4(8, 1, filled_rows(8, 1, 0)), 124),
         {"BMP color 13[#d] [#FF,#FF,#FF,#0] modifyed to white\n"},
         "#5A",  // the colour-space fields are not palette entries
         {{13, 13}}},
        {"17 entries: the 17th is the first four bytes of the pixel rows",
         with_colors_used(make_bmp4(8, 1, Bytes{0xDD, 0xDD, 0xDD, 0xD0}), 17),
         {"BMP color 16[#10] [#DD,#DD,#DD,#D0] modifyed to white\n"},
         "",
         {{16, 13}}},
    };
    for (const auto& c : cases) {
        PaletteMap map;
        // A mark that no match would leave at index 11, whose own code would be 11. It shows
        // whether entries past the count are left alone.
        map.entries[11] = 7;
        const std::string text = printed([&](std::FILE* out) {
            // Has to live until the palette is matched, since match_palette gets a bare pointer
            // into its bytes.
            const FileImage image = image_of(c.bmp);
            BitmapHeader header;
            EXPECT_EQ(read_bitmap_header(image, header), BitmapProblem::none) << c.what;
            print_palette_section(
                out, match_palette(image.bytes.data.get() + palette_offset(header), palette_count(header), map));
        });
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            // Searching from the last hit makes the order of the lines count. A miss must end the
            // test, because npos would be a useless start for the next search.
            at = text.find(line, at);
            ASSERT_NE(at, std::string::npos) << c.what << ": no " << line << " in\n" << text;
        }
        // An empty string is found at position 0 of any text, so it has to be skipped here.
        if (*c.absent != '\0') {
            EXPECT_EQ(text.find(c.absent), std::string::npos) << c.what << ":\n" << text;
        }
        for (const auto& [index, color] : c.map) {
            EXPECT_EQ(map.entries[index], color) << c.what << ", entry " << index;
        }
    }
}

// A colour is compared by its exact bytes, not by the screen colour it shows as: B1,B1,B0 finds
// nothing, though 0xB0 (176) is forced to the same level as 0xB1.
TEST(SeeThroughIndices, NamesTheIndexIfThePaletteHasItOrEveryEntryOfTheColour) {
    MatchedPalette palette;
    palette.count = 256;
    // Fields run blue, green, red, reserved, screen colour, while by_color below takes red first.
    palette.entries[3] = {0xB1, 0xB1, 0xB1, 0, 14};
    palette.entries[200] = {0xB1, 0xB1, 0xB1, 0x55, 14};  // the reserved byte plays no part
    palette.entries[255] = {0, 0, 0xFF, 0, 1};
    const auto by_index = [](std::uint32_t index) { return SeeThroughColor{index, {}}; };
    const auto by_color = [](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return SeeThroughColor{std::nullopt, {red, green, blue}};
    };
    const struct {
        const char* what;
        unsigned count;
        SeeThroughColor color;
        std::vector<unsigned> indices;
    } cases[] = {
        {"index 0", 256, by_index(0), {0}},
        {"the last index", 256, by_index(255), {255}},
        {"one past the last index", 256, by_index(256), {}},
        {"an index far past the palette", 256, by_index(300), {}},
        {"an index past the entries examined", 16, by_index(200), {}},
        {"a colour two entries have", 256, by_color(0xB1, 0xB1, 0xB1), {3, 200}},
        {"a colour past the entries examined", 16, by_color(0xB1, 0xB1, 0xB1), {3}},
        {"a colour no entry has", 256, by_color(0xB1, 0xB1, 0xB0), {}},
        {"black, which every unset entry is", 4, by_color(0, 0, 0), {0, 1, 2}},
    };
    for (const auto& c : cases) {
        // The entries stay the same for all cases and just the count moves. With 16, entry 200 is
        // still filled in but must not be found, by index or by colour.
        palette.count = c.count;
        const PaletteIndexSet found = see_through_indices(palette, c.color);
        // Turned into a list in rising order, so a failure names the indices; the expected lists
        // must be rising too.
        std::vector<unsigned> indices;
        for (unsigned i = 0; i < found.size(); ++i) {
            if (found.test(i)) {
                indices.push_back(i);
            }
        }
        EXPECT_EQ(indices, c.indices) << c.what;
    }
}

}  // namespace
