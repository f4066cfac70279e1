// The 4-bit PNG writer, and the previewer's PNG output, read back through
// the PNG reader.

#include <gtest/gtest.h>

#include <random>

#include "bmp_header.h"
#include "png_fixture.h"
#include "png_writer.h"
#include "preview.h"
#include "process.h"
#include "sprite_decode.h"

namespace {

// Writes a picture with encode_png4, reads it back with decode_png and compares the header, the
// palette and the pixels with what went in. Nothing is compared with stored bytes, so a different
// compression of the same picture would still pass.
TEST(PngWriter, APaletteOfSixteenAndFourBitRowsReadBackAsTheyWere) {
    std::array<PaletteColor, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The three channels run differently, so a swap of channels or entries shows up: entry 3
        // is 48, 252, 3 and entry 4 is 64, 251, 4.
        palette[i] = {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i)};
    }
    // An odd width: the last byte of each row holds one pixel.
    const std::uint32_t width = 7, height = 3;
    Bytes rows;
    std::mt19937 random(5);
    for (std::uint32_t i = 0; i < (width + 1) / 2 * height; ++i) {
        // A row of 7 pixels takes (7 + 1) / 2 = 4 bytes, so bytes 3, 7 and 11 end the three rows.
        // Their low half is past the last pixel and is kept at zero.
        rows.push_back(static_cast<std::uint8_t>(random() & (i % 4 == 3 ? 0xF0 : 0xFF)));
    }
    ByteBuffer png;
    ASSERT_TRUE(encode_png4(width, height, palette, rows.data(), png));
    const DecodedPng back = decode_png(Bytes(png.data.get(), png.data.get() + png.size));
    ASSERT_EQ(back.problem, PngProblem::none);
    EXPECT_EQ(back.header.width, width);
    EXPECT_EQ(back.header.height, height);
    EXPECT_EQ(back.header.bit_depth, 4);
    EXPECT_EQ(back.header.colour_type, png_palette);
    EXPECT_EQ(back.header.interlace, 0);
    ASSERT_EQ(back.colours.palette_count, 16u);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        EXPECT_EQ(back.colours.palette[i].red, palette[i].red);
        EXPECT_EQ(back.colours.palette[i].green, palette[i].green);
        EXPECT_EQ(back.colours.palette[i].blue, palette[i].blue);
        EXPECT_EQ(back.colours.palette[i].alpha, 255);
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t byte = rows[y * ((width + 1) / 2) + x / 2];
            EXPECT_EQ(back.rows.at(y).at(x), x % 2 == 0 ? byte >> 4 : byte & 0x0F) << x << "," << y;
        }
    }
    // The same picture, the same bytes: no date or time inside.
    ByteBuffer again;
    ASSERT_TRUE(encode_png4(width, height, palette, rows.data(), again));
    EXPECT_EQ(Bytes(again.data.get(), again.data.get() + again.size), Bytes(png.data.get(), png.data.get() + png.size));
}

// Runs the previewer in this process and returns its status. Both of its streams go to one capture
// whose text is dropped. The argv pointers point into args, which outlives the call.
int preview(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"quadrelle-preview"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    int status = -1;
    printed([&](std::FILE* out) { status = run_preview(static_cast<int>(argv.size()), argv.data(), out, out); });
    return status;
}

TEST(PreviewPng, ANameInPngInAnyCaseWritesAPngOfTheSamePixelsAsTheBmp) {
    TempDir dir;
    // A 16 x 4 picture of every pixel code, with a see-through colour so
    // that the pink shows too.
    Bytes rows;
    for (unsigned i = 0; i < 32; ++i) {
        // Both halves run through 0 to 14, the right one 7 ahead: byte 0 is 0x07 and byte 14 is
        // 0xE6.
        rows.push_back(static_cast<std::uint8_t>((i % 15) << 4 | (i + 7) % 15));
    }
    write_file(dir.file("pic.bmp"), make_bmp4(16, 4, rows));
    ASSERT_EQ(run_in_process({"-t", "3", dir.file("pic.bmp")}).status, 0);
    for (const char* name : {"view.png", "view.PNG", "view.Png"}) {
        ASSERT_EQ(preview({"-s", "2", "--mask", dir.file("pic.msk"), "-o", dir.file(name), dir.file("pic.spr")}), 0)
            << name;
        // The BMP is made with the same scale and mask, so it serves as the reference for the
        // PNG's pixels.
        ASSERT_EQ(preview({"-s", "2", "--mask", dir.file("pic.msk"), "-o", dir.file("view.bmp"), dir.file("pic.spr")}),
                  0);
        const Bytes file = read_file(dir.file(name));
        ASSERT_TRUE(std::equal(png_signature.begin(), png_signature.end(), file.begin())) << name;
        const DecodedPng png = decode_png(file);
        ASSERT_EQ(png.problem, PngProblem::none) << name;
        EXPECT_EQ(png.header.width, 32u);
        EXPECT_EQ(png.header.height, 8u);
        EXPECT_EQ(png.header.bit_depth, 4);
        EXPECT_EQ(png.header.colour_type, png_palette);
        ASSERT_EQ(png.colours.palette_count, 16u);
        const Bytes bmp = read_file(dir.file("view.bmp"));
        bool pink = false;
        for (std::uint32_t y = 0; y < 8; ++y) {
            for (std::uint32_t x = 0; x < 32; ++x) {
                const PngPaletteEntry& p = png.colours.palette.at(png.rows.at(y).at(x));
                const PaletteColor b = bmp4_pixel(bmp, x, y);
                ASSERT_TRUE(p.red == b.red && p.green == b.green && p.blue == b.blue) << name << " " << x << "," << y;
                // Without this flag the test would also pass if both pictures ignored the mask.
                // Index 3 stands in four of the 64 pixels.
                pink |= p.red == 255 && p.green == 128 && p.blue == 192;
            }
        }
        EXPECT_TRUE(pink);
    }
    // Not a name in .png: a BMP, as by default.
    ASSERT_EQ(preview({"-o", dir.file("view.png.bmp"), dir.file("pic.spr")}), 0);
    EXPECT_EQ(read_file(dir.file("view.png.bmp")).at(0), 'B');
}

}  // namespace
