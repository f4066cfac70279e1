#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "decode_pixels.h"
#include "gather_rows.h"

namespace {

// A file whose pixel rows start at offset 10, with byte i of the rows
// holding the value i + 1.
Bytes numbered_rows(std::size_t row_area) {
    Bytes bytes(10 + row_area, 0xEE);
    for (std::size_t i = 0; i < row_area; ++i) {
        bytes[10 + i] = static_cast<std::uint8_t>(i + 1);
    }
    return bytes;
}

Bytes gathered(std::int32_t width, std::int32_t height, const Bytes& file, std::uint16_t bits = 4) {
    BitmapHeader h;
    h.data_offset = 10;
    h.width = width;
    h.height = height;
    h.bits_per_pixel = bits;
    PixelBuffer pixels;
    EXPECT_EQ(gather_rows(image_of(file), h, pixels), BitmapProblem::none);
    return Bytes(pixels.data.get(), pixels.data.get() + pixels.size);
}

Bytes range(std::uint8_t first, std::uint8_t last) {
    Bytes bytes;
    for (unsigned v = first; v <= last; ++v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

TEST(GatherRows, BottomUpRowsComeOutTopLineFirst) {
    Bytes expected = range(9, 16);  // the second stored row is the top line
    const Bytes bottom = range(1, 8);
    expected.insert(expected.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(gathered(16, 2, numbered_rows(16)), expected);
}

TEST(GatherRows, SingleRowIsTheBytesAtTheDataOffset) {
    EXPECT_EQ(gathered(16, 1, numbered_rows(8)), range(1, 8));
}

TEST(GatherRows, TopDownRowsKeepTheirStoredOrder) {
    EXPECT_EQ(gathered(16, -3, numbered_rows(24)), range(1, 24));
}

TEST(GatherRows, ZeroHeightGivesAnEmptyBuffer) {
    EXPECT_TRUE(gathered(8, 0, numbered_rows(0)).empty());
}

// 1 bit a pixel, bit 7 leftmost: each stored byte widens to 4 bytes of two
// indices, and rows are padded to 4 bytes.
TEST(GatherRows, OneBitRowsWidenToTwoIndicesAByte) {
    // 16 x 2, bottom-up: stored rows of 2 bytes plus 2 of padding.
    const Bytes file = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0xA5, 0xEE, 0xEE, 0x80, 0x01, 0xEE, 0xEE};
    EXPECT_EQ(gathered(16, 2, file, 1),
              (Bytes{0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,    // top line: 0x80 0x01
                     0x00, 0x00, 0x11, 0x11, 0x10, 0x10, 0x01, 0x01}));  // bottom: 0x0F 0xA5
    // Top-down: the first stored row is the top line.
    EXPECT_EQ(gathered(16, -2, file, 1),
              (Bytes{0x00, 0x00, 0x11, 0x11, 0x10, 0x10, 0x01, 0x01,
                     0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

// Pixel x of a stored row, read as the format defines it: a byte's pixels
// fill it from its most significant bit down.
unsigned stored_pixel(const std::uint8_t* row, unsigned bits, std::uint64_t x) {
    const std::uint64_t bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// Every depth, at widths where a stored row is as long as a line of the
// PixelBuffer (all widths at 4 bits, 8 at 1 bit) and where it is not, in
// both row orders: each pixel must be the one the stored rows hold, and at
// 8 bits, that index's screen colour.
TEST(GatherRows, EveryPixelIsTheStoredOneAtEveryDepthWidthAndRowOrder) {
    PaletteMap map;
    for (unsigned i = 0; i < 200; ++i) {  // 200 to 255 stay black
        map.entries[i] = static_cast<ScreenColor>((i * 11 + 5) % 15);
    }
    std::uint32_t state = 1;
    for (const unsigned bits : {1u, 4u, 8u}) {
        for (const std::int32_t width : {8, 16, 24, 40, 64, 136}) {
            for (const std::int32_t height : {3, -3, 1, -1}) {
                const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
                const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
                Bytes file(10 + stride * rows);
                for (std::size_t i = 10; i < file.size(); ++i) {
                    state = state * 1103515245u + 12345u;
                    file[i] = static_cast<std::uint8_t>(state >> 16);
                }
                Bytes expected(static_cast<std::size_t>(width) / 2 * rows, 0);
                for (std::uint64_t line = 0; line < rows; ++line) {
                    const std::uint64_t stored = height < 0 ? line : rows - 1 - line;
                    for (std::int32_t x = 0; x < width; ++x) {
                        const unsigned index = stored_pixel(file.data() + 10 + stored * stride, bits, x);
                        const unsigned value = bits == 8 ? map.entries[index] : index;
                        expected[line * width / 2 + x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? value << 4 : value);
                    }
                }
                BitmapHeader h;
                h.data_offset = 10;
                h.width = width;
                h.height = height;
                h.bits_per_pixel = static_cast<std::uint16_t>(bits);
                PixelBuffer pixels;
                EXPECT_EQ(decode_pixels(image_of(file), h, map, pixels), BitmapProblem::none);
                EXPECT_EQ(Bytes(pixels.data.get(), pixels.data.get() + pixels.size), expected)
                    << bits << " bits, " << width << " x " << height;
            }
        }
    }
}

TEST(GatherRows, RefusesWhatItCannotRead) {
    BitmapHeader h;
    h.data_offset = 10;
    h.width = 40;  // 1 bit: 5 bytes, padded to 8
    h.height = 2;
    h.bits_per_pixel = 1;
    PixelBuffer pixels;
    EXPECT_EQ(gather_rows(image_of(Bytes(25, 0)), h, pixels), BitmapProblem::truncated_pixels);
    EXPECT_EQ(gather_rows(image_of(Bytes(26, 0)), h, pixels), BitmapProblem::none);
    EXPECT_EQ(pixels.size, 40u);
    h.width = 12;
    EXPECT_EQ(gather_rows(image_of(Bytes(26, 0)), h, pixels), BitmapProblem::unsupported_width);
}

}  // namespace
