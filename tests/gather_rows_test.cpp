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

Bytes gathered(std::int32_t width, std::int32_t height, const Bytes& file) {
    BitmapHeader h;
    h.data_offset = 10;
    h.width = width;
    h.height = height;
    PixelBuffer pixels;
    EXPECT_TRUE(gather_rows(image_of(file), h, pixels));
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

}  // namespace
