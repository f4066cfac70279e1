/*
 * Tests decoding the two BMP headers into a BitmapHeader and printing them as a report. One
 * hand-built header feeds both: it is read back field by field, then printed and compared with the
 * whole report. Shortened copies of it must be refused, and a separate table covers the rounding
 * of the file size.
 */
#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "report.h"
#include "process.h"

namespace {

// The two headers, the info header a 124-byte one, whose every field holds a
// value of its own.
Bytes distinct_header() {
    // 14 + 124 = 138 bytes is the shortest file that can hold these headers, so dropping a single
    // byte makes them truncated.
    Bytes bytes(14 + 124, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put_u32(bytes, bmp_field::file_size, 0x00012345);
    put_u32(bytes, bmp_field::data_offset, 118);
    put_u32(bytes, bmp_field::info_header_size, 124);
    put_u32(bytes, bmp_field::width, 0xFFFFFF00);   // -256
    put_u32(bytes, bmp_field::height, 0x80000000);  // INT32_MIN
    // All bits set next to a depth of 4 shows up a read of the wrong width: planes taken as 32
    // bits would be 0x0004FFFF.
    put_u16(bytes, bmp_field::planes, 0xFFFF);
    put_u16(bytes, bmp_field::bits_per_pixel, 4);
    put_u32(bytes, bmp_field::compression, 0xFFFFFFFF);
    put_u32(bytes, bmp_field::image_size, 70000);
    put_u32(bytes, bmp_field::x_resolution, 2835);
    put_u32(bytes, bmp_field::y_resolution, 3780);
    put_u32(bytes, bmp_field::colors_used, 0x80000001);
    put_u32(bytes, bmp_field::colors_important, 7);
    return bytes;
}

TEST(ReadBitmapHeader, DecodesEveryFieldLittleEndianAndSigned) {
    BitmapHeader h;
    // The headers are accepted although the compression is 0xFFFFFFFF and the height INT32_MIN:
    // reading judges only whether the headers are there, not such values.
    ASSERT_EQ(read_bitmap_header(image_of(distinct_header()), h), BitmapProblem::none);
    EXPECT_EQ(h.file_size, 0x00012345u);
    EXPECT_EQ(h.data_offset, 118u);
    EXPECT_EQ(h.info_header_size, 124u);
    EXPECT_EQ(h.width, -256);
    EXPECT_EQ(h.height, INT32_MIN);
    EXPECT_EQ(h.planes, 0xFFFFu);
    EXPECT_EQ(h.bits_per_pixel, 4u);
    EXPECT_EQ(h.compression, 0xFFFFFFFFu);
    EXPECT_EQ(h.image_size, 70000u);
    EXPECT_EQ(h.x_resolution, 2835u);
    EXPECT_EQ(h.y_resolution, 3780u);
    EXPECT_EQ(h.colors_used, 0x80000001u);
    EXPECT_EQ(h.colors_important, 7u);
}

TEST(ReadBitmapHeader, ChecksThatTheHeadersAreThereBeforeItReads) {
    const Bytes whole = distinct_header();
    BitmapHeader h;
    // A marker unlike the stored width of -256, so that a decode before the length check would be
    // noticed after either refusal.
    h.width = 99;
    EXPECT_EQ(read_bitmap_header(image_of(Bytes(whole.begin(), whole.end() - 1)), h), BitmapProblem::truncated_headers);
    EXPECT_EQ(read_bitmap_header(image_of(Bytes(whole.begin(), whole.begin() + 17)), h),
              BitmapProblem::truncated_headers);
    EXPECT_EQ(h.width, 99) << "a refused header is not decoded";
}

TEST(PrintHeaderReport, PrintsEveryFieldAsSigned32BitDecimal) {
    BitmapHeader h;
    ASSERT_EQ(read_bitmap_header(image_of(distinct_header()), h), BitmapProblem::none);
    // The whole text is compared, so the order and spelling of the lines are fixed too. Values
    // with the top bit set come out negative, as 0x80000001 does in -2147483647. The size is
    // 0x12345 = 74565 bytes, a little under 73 x 1024.
    EXPECT_EQ(printed([&](std::FILE* out) { print_header_report(out, h); }),
              "BMP header:\n"
              "---------------------------------\n"
              "BMP file size: 73 kb\n"
              "BMP Width: -256 px\n"
              "BMP Heigth: -2147483648 px\n"
              "BMP Layers: 65535\n"
              "BMP Bits/Pixel: 4\n"
              "BMP Compress type: -1 (0-NO, 1-RLE8, 2 - RLE4)\n"
              "BMP Compress size: 70000\n"
              "BMP Horizontal resolution: 2835\n"
              "BMP Vertical resolution: 3780\n"
              "BMP Used colors: -2147483647\n"
              "BMP Used \"Active\" colors: 7\n\n");
}

// Unlike the other fields, the size is not shown as signed: 0xFFFFFFFF gives 4194304. Adding 1023
// to it in 32 bits before dividing would wrap to 1022 and print 0.
TEST(PrintHeaderReport, FileSizeIsInKilobytesRoundedUp) {
    const struct {
        std::uint32_t bytes;
        const char* line;
    } cases[] = {
        {0, "BMP file size: 0 kb\n"},    {1, "BMP file size: 1 kb\n"},      {1024, "BMP file size: 1 kb\n"},
        {1025, "BMP file size: 2 kb\n"}, {24694, "BMP file size: 25 kb\n"}, {0xFFFFFFFF, "BMP file size: 4194304 kb\n"},
    };
    for (const auto& c : cases) {
        BitmapHeader h;
        h.file_size = c.bytes;
        const std::string report = printed([&](std::FILE* out) { print_header_report(out, h); });
        // The searched text runs from the label to the line's end, so 1 kb cannot match inside a
        // longer number.
        EXPECT_NE(report.find(c.line), std::string::npos) << c.bytes << " bytes:\n" << report;
    }
}

}  // namespace
