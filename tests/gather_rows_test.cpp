#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "decode_pixels.h"
#include "gather_rows.h"

namespace {

// A file whose pixel rows start at offset 10, with byte i of the rows
// holding the value i + 1.
Bytes numbered_rows(std::size_t row_area) {
    Bytes bytes(10, 0xEE);
    for (std::size_t i = 0; i < row_area; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i + 1));
    }
    return bytes;
}

Bytes gathered(std::int32_t width, std::int32_t height, const Bytes& file, std::uint16_t bits = 4) {
    BitmapHeader h;
    h.data_offset = 10;
    h.width = width;
    h.height = height;
    h.bits_per_pixel = bits;
    CollectedLines lines(static_cast<std::uint64_t>(width) / 2, row_count(h));
    EXPECT_EQ(gather_rows(image_of(file), h, lines.sink()), BitmapProblem::none);
    EXPECT_TRUE(lines.each_line_once()) << width << " x " << height;
    return lines.bytes;
}

Bytes range(std::uint8_t first, std::uint8_t last) {
    Bytes bytes;
    for (unsigned v = first; v <= last; ++v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

Bytes joined(const Bytes& first, const Bytes& second) {
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

TEST(GatherRows, StoredRowsComeOutTopLineFirst) {
    const struct {
        const char* name;
        std::int32_t width, height;
        std::size_t row_area;
        Bytes lines;
    } cases[] = {
        // The second stored row is the top line.
        {"bottom-up", 16, 2, 16, joined(range(9, 16), range(1, 8))},
        {"a single row is the bytes at the data offset", 16, 1, 8, range(1, 8)},
        {"top-down rows keep their stored order", 16, -3, 24, range(1, 24)},
        {"no rows, no lines", 8, 0, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gathered(c.width, c.height, numbered_rows(c.row_area)), c.lines) << c.name;
    }
}

// 1 bit a pixel, bit 7 leftmost: each stored byte widens to 4 bytes of two
// indices, and rows are padded to 4 bytes.
TEST(GatherRows, OneBitRowsWidenToTwoIndicesAByte) {
    // 16 x 2, bottom-up: stored rows of 2 bytes plus 2 of padding.
    const Bytes file = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0xA5, 0xEE, 0xEE, 0x80, 0x01, 0xEE, 0xEE};
    EXPECT_EQ(gathered(16, 2, file, 1), (Bytes{0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,  // top line: 0x80 0x01
                                               0x00, 0x00, 0x11, 0x11, 0x10, 0x10, 0x01, 0x01}));  // bottom: 0x0F 0xA5
    // Top-down: the first stored row is the top line.
    EXPECT_EQ(gathered(16, -2, file, 1),
              (Bytes{0x00, 0x00, 0x11, 0x11, 0x10, 0x10, 0x01, 0x01, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

// Pixel x of a stored row, read as the format defines it: a byte's pixels
// fill it from its most significant bit down.
unsigned stored_pixel(const std::uint8_t* row, unsigned bits, std::uint64_t x) {
    const std::uint64_t bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// Every depth, at widths where a stored row is as long as a
// decoded line (all widths at 4 bits, 8 at 1 bit) and where it is not, in
// both row orders: each pixel must be the one the stored rows hold, two
// indices a byte at 1 and 4 bits, one a byte at 8.
TEST(GatherRows, EveryPixelIsTheStoredOneAtEveryDepthWidthAndRowOrder) {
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
                const std::uint64_t line_bytes = static_cast<std::uint64_t>(width) / (bits == 8 ? 1 : 2);
                Bytes expected(static_cast<std::size_t>(line_bytes * rows), 0);
                for (std::uint64_t line = 0; line < rows; ++line) {
                    const std::uint64_t stored = height < 0 ? line : rows - 1 - line;
                    for (std::int32_t x = 0; x < width; ++x) {
                        const unsigned index = stored_pixel(file.data() + 10 + stored * stride, bits, x);
                        if (bits == 8) {
                            expected[line * line_bytes + x] = static_cast<std::uint8_t>(index);
                        } else {
                            expected[line * line_bytes + x / 2] |=
                                static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
                        }
                    }
                }
                BitmapHeader h;
                h.data_offset = 10;
                h.width = width;
                h.height = height;
                h.bits_per_pixel = static_cast<std::uint16_t>(bits);
                CollectedLines lines(line_bytes, rows);
                EXPECT_EQ(decode_pixels(image_of(file), h, {lines.sink()}), BitmapProblem::none);
                EXPECT_TRUE(lines.each_line_once()) << bits << " bits, " << width << " x " << height;
                EXPECT_EQ(lines.bytes, expected) << bits << " bits, " << width << " x " << height;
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
    CollectedLines lines(20, 2);
    EXPECT_EQ(gather_rows(image_of(Bytes(25, 0)), h, lines.sink()), BitmapProblem::truncated_pixels);
    EXPECT_EQ(lines.sent, (std::vector<unsigned>{0, 0}));  // nothing read before the check
    EXPECT_EQ(gather_rows(image_of(Bytes(26, 0)), h, lines.sink()), BitmapProblem::none);
    EXPECT_TRUE(lines.each_line_once());
    h.width = 12;
    EXPECT_EQ(gather_rows(image_of(Bytes(26, 0)), h, lines.sink()), BitmapProblem::unsupported_width);
}

}  // namespace
