/*
 * Tests the checks on a bitmap's headers, palette, width and pixel rows one by one, and the text
 * that goes with each outcome. The checks depend on lengths and header fields, so the images are
 * mostly zero bytes, with lengths picked at the exact limit and one byte short of it. Each check
 * is called directly, so a case can hold values that another check would turn down first. Very
 * large sizes and offsets show that the arithmetic does not wrap into a small, acceptable number.
 */
#include <gtest/gtest.h>

#include "bitmap_checks.h"
#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "report.h"

namespace {

Bytes header_bytes(std::size_t length, std::uint32_t info_size) {
    Bytes bytes(length, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The info header's size takes bytes 14 to 17, so a file of 17 bytes cannot hold it and the
    // write would run past the vector. The signature above needs a length of at least 2.
    if (length >= 18) {
        put_u32(bytes, bmp_field::info_header_size, info_size);
    }
    return bytes;
}

TEST(CheckHeaders, TellsTruncatedFromUnsupportedFromGood) {
    // The file must hold 14 bytes plus the info header's stated size: 54 for 40, 122 for 108. A
    // size below 40 is unsupported even when the file ends right after the size field, as at 18
    // bytes. In 32 bits, 0xFFFFFFFF + 14 would wrap to 13 and seem to fit in 1000 bytes.
    const struct {
        std::size_t length;
        std::uint32_t info_size;
        BitmapProblem expected;
    } cases[] = {
        {2, 40, BitmapProblem::truncated_headers},
        {17, 40, BitmapProblem::truncated_headers},
        {18, 12, BitmapProblem::unsupported_info_header},  // OS/2 BITMAPCOREHEADER
        {64, 39, BitmapProblem::unsupported_info_header},
        {53, 40, BitmapProblem::truncated_headers},
        {54, 40, BitmapProblem::none},
        {121, 108, BitmapProblem::truncated_headers},
        {122, 108, BitmapProblem::none},
        {138, 124, BitmapProblem::none},
        {1000, 0xFFFFFFFF, BitmapProblem::truncated_headers},  // no 32-bit wrap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_headers(image_of(header_bytes(c.length, c.info_size))), c.expected)
            << c.length << " bytes, info header " << c.info_size;
    }
}

TEST(CheckPalette, EntriesMustEndInsideTheFile) {
    BitmapHeader h;
    h.info_header_size = 40;
    // Entries are 4 bytes each and start at 14 + 40 = 54, so these 118 bytes have room for exactly
    // 16; a 17th would end at 122.
    const FileImage image = image_of(Bytes(54 + 64, 0));
    EXPECT_EQ(check_palette(image, h, 16), BitmapProblem::none);
    EXPECT_EQ(check_palette(image, h, 17), BitmapProblem::truncated_palette);
    h.info_header_size = 124;  // the palette moves behind the longer header
    // Even an empty palette is refused when its start, 14 + 124 = 138, lies past the end at 118.
    EXPECT_EQ(check_palette(image, h, 0), BitmapProblem::truncated_palette);
    // Now the palette starts at 14 + 104 = 118, exactly the file's end: no entries fit, one does
    // not.
    h.info_header_size = 104;
    EXPECT_EQ(check_palette(image, h, 0), BitmapProblem::none);
    EXPECT_EQ(check_palette(image, h, 1), BitmapProblem::truncated_palette);
    h.info_header_size = 0xFFFFFFFF;
    EXPECT_EQ(check_palette(image, h, 255), BitmapProblem::truncated_palette);
}

// The sign counts as well as the remainder: -8 and INT32_MIN divide by 8 but are refused, while
// 0x7FFFFFF8, the largest multiple of 8 in 32 signed bits, passes.
TEST(CheckWidth, OnlyPositiveMultiplesOfEight) {
    const struct {
        std::int32_t width;
        bool ok;
    } cases[] = {{8, true},  {16, true},  {2048, true}, {0x7FFFFFF8, true}, {0, false},         {4, false},
                 {7, false}, {12, false}, {-8, false},  {INT32_MIN, false}, {0x7FFFFFFF, false}};
    for (const auto& c : cases) {
        BitmapHeader h;
        h.width = c.width;
        EXPECT_EQ(check_width(h) == BitmapProblem::none, c.ok) << c.width;
    }
}

TEST(CheckPixelRows, AllRowsMustEndInsideTheFile) {
    // A row is width x bits rounded up to whole 4-byte groups, and the limit is the data offset
    // plus rows times that: 16 pixels at 4 bits are 8 bytes, so two rows from 118 end at 134. An
    // offset of 0xFFFFFFFF plus one 4-byte row would wrap to 3 in 32 bits. INT32_MIN rows are
    // 2^31, which a signed 32-bit negation cannot hold.
    const struct {
        std::uint32_t data_offset;
        std::int32_t width, height;
        std::uint16_t bits;
        std::size_t length;
        bool ok;
    } cases[] = {
        {118, 16, 2, 4, 134, true},
        {118, 16, 2, 4, 133, false},
        {118, 16, -2, 4, 134, true},  // top-down: the same rows
        {118, 16, -2, 4, 133, false},
        {118, 16, 0, 4, 118, true},
        {118, 16, 0, 4, 117, false},  // no rows, but the data offset is past the end
        {62, 40, 2, 1, 78, true},     // 1 bit: 5 bytes a row, padded to 8
        {62, 40, 2, 1, 77, false},
        {1078, 20, 2, 8, 1118, true},  // 8 bits: 20 bytes a row, no padding
        {1078, 20, 2, 8, 1117, false},
        {0xFFFFFFFF, 8, 1, 4, 200, false},
        {118, 0x7FFFFFF8, 0x7FFFFFFF, 4, 200, false},  // the product needs 61 bits
        {118, 0x7FFFFFF8, INT32_MIN, 4, 200, false},
        // 2^42 bytes a row times 2^22 rows is 2^64: a product would wrap to 0.
        {0, 1 << 30, 1 << 22, 32768, 100, false},
        {118, 0x7FFFFFFF, INT32_MIN, 65535, 200, false},
    };
    for (const auto& c : cases) {
        BitmapHeader h;
        h.data_offset = c.data_offset;
        h.width = c.width;
        h.height = c.height;
        h.bits_per_pixel = c.bits;
        // Only acceptance is compared, so a failing row does not pin which problem is reported.
        EXPECT_EQ(check_pixel_rows(image_of(Bytes(c.length, 0)), h) == BitmapProblem::none, c.ok)
            << c.data_offset << " " << c.width << "x" << c.height << " at " << c.bits << " bits in " << c.length;
    }
}

TEST(ProblemText, EachProblemHasItsText) {
    BitmapHeader h;
    // The unsupported_depth text quotes this number, so it must agree with the 24 in the table.
    h.bits_per_pixel = 24;
    const struct {
        BitmapProblem problem;
        const char* text;
    } cases[] = {
        {BitmapProblem::none, ""},
        {BitmapProblem::not_a_bitmap, "Wrong file format!..."},
        {BitmapProblem::truncated_headers, "Error: the file is truncated, its headers are incomplete!\n"},
        {BitmapProblem::unsupported_info_header,
         "Sorry! Info headers shorter than 40 bytes (OS/2 bitmaps) not supported!\n"},
        {BitmapProblem::truncated_palette, "Error: the file is truncated, the palette runs past its end!\n"},
        {BitmapProblem::compressed, "Sorry! Compressed data not supporded yet!..."},
        {BitmapProblem::unsupported_depth,
         "Sorry! Only 1-, 4-, 8-, 16-, 24- and 32-bit bitmaps can be converted, this one has 24 bits per pixel!\n"},
        {BitmapProblem::unsupported_width, "Sorry! The width must be a positive multiple of 8 pixels!\n"},
        {BitmapProblem::too_many_pixels, "Sorry! The picture must have at most 67108864 pixels (8192 x 8192)!\n"},
        {BitmapProblem::truncated_pixels, "Error: the file is truncated, the pixel data runs past its end!\n"},
        {BitmapProblem::out_of_memory, "Error: not enough memory!\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(problem_text(c.problem, h), c.text);
    }
    // A second depth, the largest a 16-bit field holds, shows that the number comes from the
    // header and is printed unsigned.
    h.bits_per_pixel = 65535;
    EXPECT_EQ(problem_text(BitmapProblem::unsupported_depth, h),
              "Sorry! Only 1-, 4-, 8-, 16-, 24- and 32-bit bitmaps can be converted, this one has 65535 bits per "
              "pixel!\n");
}

}  // namespace
