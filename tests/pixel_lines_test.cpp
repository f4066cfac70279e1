/*
 * Checks the routines that write runs of 4-bit pixels into a packed line against a slow model that
 * sets one nibble at a time. Each test goes through for_every_span, and each span starts from a
 * fresh line of 0xFF bytes. Whole lines are compared, so a write just before or after the span
 * fails as surely as a wrong pixel inside it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "bitmap_fixture.h"
#include "pixel_lines.h"

namespace {

constexpr unsigned line_pixels = 20;

// A line whose nibbles are all 0xF, so that a pixel written or spared shows.
Bytes untouched_line() { return Bytes(line_pixels / 2, 0xFF); }

// The model: pixel by pixel, pixel x at nibble x of the line, high first.
Bytes with_pixels(Bytes line, unsigned x, const std::vector<unsigned>& pixels) {
    for (unsigned value : pixels) {
        std::uint8_t& byte = line[x / 2];
        // Only one nibble changes: value 3 put into 0xFF gives 0x3F at an even x and 0xF3 at an
        // odd one.
        byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0x0F) | value << 4 : (byte & 0xF0) | value);
        ++x;
    }
    return line;
}

// Every start, even and odd, and every count that fits the line.
void for_every_span(const std::function<void(unsigned x, unsigned count)>& check) {
    for (unsigned x = 0; x < line_pixels; ++x) {
        // The count starts at 0, so an empty span must leave the line alone.
        for (unsigned count = 0; x + count <= line_pixels; ++count) {
            check(x, count);
        }
    }
}

TEST(PixelLines, FillAlternatesItsTwoPixelsFromAnyStart) {
    for_every_span([](unsigned x, unsigned count) {
        std::vector<unsigned> pixels;
        for (unsigned i = 0; i < count; ++i) {
            // The alternation counts from the start of the span, not of the line, so 0x3 comes
            // first at an odd x too.
            pixels.push_back(i % 2 == 0 ? 0x3 : 0xC);
        }
        Bytes line = untouched_line();
        fill_pixels(line.data(), x, count, 0x3, 0xC);
        EXPECT_EQ(line, with_pixels(untouched_line(), x, pixels)) << x << " + " << count;
    });
}

TEST(PixelLines, CopyTakesStoredNibblesHighFirstToAnyStart) {
    const Bytes stored = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0x01, 0x23, 0x45};
    for_every_span([&](unsigned x, unsigned count) {
        std::vector<unsigned> pixels;
        for (unsigned i = 0; i < count; ++i) {
            pixels.push_back(i % 2 == 0 ? stored[i / 2] >> 4 : stored[i / 2] & 0x0F);
        }
        Bytes line = untouched_line();
        copy_pixels(line.data(), x, count, stored.data());
        EXPECT_EQ(line, with_pixels(untouched_line(), x, pixels)) << x << " + " << count;
    });
}

TEST(PixelLines, MappedCopyTranslatesEachIndexToAnyStart) {
    PaletteMap map;
    for (unsigned i = 0; i < 256; ++i) {
        // The remainder is at most 14, so no mapped pixel can pass for an untouched 0xF.
        map.entries[i] = static_cast<ScreenColor>((i * 7 + 3) % 15);
    }
    Bytes indices;
    for (unsigned i = 0; i < line_pixels; ++i) {
        // The cast wraps: the indices run 200, 237, 18 and so on.
        indices.push_back(static_cast<std::uint8_t>(i * 37 + 200));
    }
    for_every_span([&](unsigned x, unsigned count) {
        std::vector<unsigned> pixels;
        for (unsigned i = 0; i < count; ++i) {
            pixels.push_back(map.entries[indices[i]]);
        }
        Bytes line = untouched_line();
        copy_mapped_pixels(line.data(), x, count, indices.data(), map);
        EXPECT_EQ(line, with_pixels(untouched_line(), x, pixels)) << x << " + " << count;
    });
}

}  // namespace
