// 8-bit pictures, uncompressed and RLE8, through the whole conversion: each
// pixel must become its palette entry's screen colour, whatever the row
// order and the encoding, and each index's use must be counted.

#include <gtest/gtest.h>

#include <functional>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "convert_file.h"

namespace {

constexpr std::int32_t width = 16;
constexpr unsigned entries = 20;

// Palette entry i is screen colour (4 i + 13) mod 15: entry 0 is white, so
// a pixel that wrongly stays 0 or black shows.
ScreenColor color_of_entry(unsigned i) { return i < entries ? static_cast<ScreenColor>((4 * i + 13) % 15) : 0; }

// A 16 x 3 picture, top line first: every index 0 to 15, a run of one index,
// an index past the palette's 20 entries (black), and the pixels the RLE8
// stream below leaves unset, which are index 0.
const Bytes picture = {
    0, 1, 2, 3, 4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  // line 0
    0, 0, 0, 0, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,  // line 1
    3, 3, 3, 3, 3,  7,  8,  9,  25, 1,  0,  0,  0,  0,  0,  0,   // line 2
};

// The same picture as RLE8, bottom line first: a run, an odd absolute
// stretch and an end of line; a delta over four pixels and a run; an even
// absolute stretch of the whole line.
const Bytes rle8_stream = {
    5, 3,  0, 5, 7,  8,  9, 25, 1, 0, 0, 0,                                // line 2
    0, 2,  4, 0, 12, 19, 0, 0,                                             // line 1
    0, 16, 0, 1, 2,  3,  4, 5,  6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1,  // line 0
};

Bytes bmp8(std::int32_t height, std::uint32_t compression, const Bytes& data) {
    Bytes palette;
    for (unsigned i = 0; i < entries; ++i) {
        const ScreenColorInfo& c = screen_colors[color_of_entry(i)];
        palette.insert(palette.end(), {c.blue, c.green, c.red, 0});
    }
    const std::uint32_t offset =
        static_cast<std::uint32_t>(file_header_size + windows_info_header_size + palette.size());
    Bytes bmp(offset, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put_u32(bmp, bmp_field::file_size, static_cast<std::uint32_t>(offset + data.size()));
    put_u32(bmp, bmp_field::data_offset, offset);
    put_u32(bmp, bmp_field::info_header_size, windows_info_header_size);
    put_u32(bmp, bmp_field::width, width);
    put_u32(bmp, bmp_field::height, static_cast<std::uint32_t>(height));
    put_u16(bmp, bmp_field::planes, 1);
    put_u16(bmp, bmp_field::bits_per_pixel, 8);
    put_u32(bmp, bmp_field::compression, compression);
    put_u32(bmp, bmp_field::colors_used, entries);
    std::copy(palette.begin(), palette.end(), bmp.begin() + file_header_size + windows_info_header_size);
    bmp.insert(bmp.end(), data.begin(), data.end());
    return bmp;
}

// The picture's rows as an uncompressed file stores them (16 bytes: no
// padding), in either order.
Bytes stored_rows(bool top_down) {
    Bytes rows;
    for (unsigned r = 0; r < 3; ++r) {
        const unsigned line = top_down ? r : 2 - r;
        rows.insert(rows.end(), picture.begin() + line * width, picture.begin() + (line + 1) * width);
    }
    return rows;
}

struct Case {
    const char* name;
    Bytes file;
};

std::vector<Case> encodings() {
    return {{"bottom-up", bmp8(3, compression_none, stored_rows(false))},
            {"top-down", bmp8(-3, compression_none, stored_rows(true))},
            {"RLE8", bmp8(3, compression_rle8, rle8_stream)}};
}

// Two conversions of the same size and request: the same file when their
// planes are the same.
void expect_same_file(const ByteBuffer& got, const ByteBuffer& want, const std::string& what) {
    EXPECT_EQ(Bytes(got.data.get(), got.data.get() + got.size), Bytes(want.data.get(), want.data.get() + want.size))
        << what;
}

// A 4-bit picture of the pixels' values, two a byte.
Bytes nibbles(const std::function<unsigned(std::uint8_t index)>& value_of) {
    Bytes rows(picture.size() / 2, 0);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        rows[i / 2] |= static_cast<std::uint8_t>(value_of(picture[i]) << (i % 2 == 0 ? 4 : 0));
    }
    return rows;
}

TEST(EightBit, EveryEncodingGivesThePlanesOfItsScreenColours) {
    // The expected planes: a 4-bit picture of the screen colours themselves.
    const Conversion expected = convert_file(image_of(make_bmp4(width, 3, nibbles(color_of_entry))));
    ASSERT_TRUE(converted(expected));
    for (const Case& c : encodings()) {
        const Conversion conversion = convert_file(image_of(c.file));
        ASSERT_TRUE(converted(conversion)) << c.name;
        expect_same_file(conversion.picture.sprite_file, expected.picture.sprite_file, c.name);
    }
}

TEST(EightBit, ASeeThroughIndexIsBlackInThePictureAndSetInTheMask) {
    // Index 19 (a run of 12) see-through; the expected planes from 4-bit
    // pictures: the colours with index 19 black, and a mask picture whose
    // index 1 marks index 19's pixels.
    const Conversion picture_planes = convert_file(image_of(make_bmp4(
        width, 3, nibbles([](std::uint8_t index) { return index == 19 ? 0u : unsigned{color_of_entry(index)}; }))));
    ConversionRequest mask_request;
    mask_request.see_through = SeeThroughColor{1, {}};
    const Conversion mask_planes = convert_file(
        image_of(make_bmp4(width, 3, nibbles([](std::uint8_t index) { return index == 19 ? 1u : 0u; }))), mask_request);
    ASSERT_TRUE(mask_planes.picture.mask.has_value());
    ConversionRequest request;
    request.see_through = SeeThroughColor{19, {}};
    for (const Case& c : encodings()) {
        const Conversion conversion = convert_file(image_of(c.file), request);
        ASSERT_TRUE(converted(conversion)) << c.name;
        expect_same_file(conversion.picture.sprite_file, picture_planes.picture.sprite_file, c.name);
        ASSERT_TRUE(conversion.picture.mask.has_value()) << c.name;
        expect_same_file(conversion.picture.mask_file, mask_planes.picture.mask_file, std::string(c.name) + ", mask");
    }
}

TEST(EightBit, EachIndexsUseIsCountedWithItsFirstPixel) {
    PaletteUse expected;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        PaletteIndexUse& use = expected.indices[picture[i]];
        if (use.pixels++ == 0) {
            use.first_x = i % width;
            use.first_y = i / width;
        }
    }
    ASSERT_EQ(expected.indices[0].pixels, 11u);  // 1 drawn, 10 never set by the RLE8 stream
    for (const Case& c : encodings()) {
        ConversionRequest request;
        request.count_palette_use = true;
        const Conversion conversion = convert_file(image_of(c.file), request);
        ASSERT_TRUE(conversion.picture.palette_use.has_value()) << c.name;
        for (unsigned i = 0; i < 256; ++i) {
            const PaletteIndexUse& got = conversion.picture.palette_use->indices[i];
            const PaletteIndexUse& want = expected.indices[i];
            EXPECT_EQ(got.pixels, want.pixels) << c.name << ", index " << i;
            if (want.pixels != 0) {
                EXPECT_EQ(got.first_x, want.first_x) << c.name << ", index " << i;
                EXPECT_EQ(got.first_y, want.first_y) << c.name << ", index " << i;
            }
        }
    }
}

}  // namespace
