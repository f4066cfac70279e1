#include <gtest/gtest.h>

#include "bitmap_fixture.h"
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
