// A PNG through the whole run: where its report ends for each size and
// fault, and the size every format shares.

#include <gtest/gtest.h>

#include "png_fixture.h"
#include "process.h"

namespace {

// The header report of a picture of these sides, RGB of 8 bits, in a file
// under 1 KiB, and the decoding heading after it.
std::string rgb_header_and_heading(std::uint32_t width, std::uint32_t height) {
    return "PNG header:\n---------------------------------\nPNG file size: 1 kb\nPNG Width: " + std::to_string(width) +
           " px\nPNG Height: " + std::to_string(height) +
           " px\nPNG Bit depth: 8\nPNG Colour type: 2 (RGB)\nPNG Interlace: 0 (none)\n\n"
           "\nPNG Decoding data...\n---------------------------------\n";
}

const std::string damaged_text =
    "Sorry! The PNG data is damaged (a bad checksum, a broken stream or a missing chunk)!\n";

// An 8 x 1 RGB file whose chunk after IHDR claims `length` bytes.
Bytes with_chunk_length(std::uint32_t length) {
    const Bytes good = make_png(ihdr_data(8, 1, 8, png_rgb), {}, unfiltered(Bytes(24, 0), 24));
    Bytes file(good.begin(), good.begin() + 33);  // the signature and IHDR
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    for (const char c : std::string("tEXt")) {
        file.push_back(static_cast<std::uint8_t>(c));
    }
    file.resize(file.size() + 64, 0);
    return file;
}

TEST(PngRun, ValidSidesGetTheirHeaderAndTheRefusalOfTheirSize) {
    const std::string width_text = "Sorry! The width must be a positive multiple of 8 pixels!\n";
    const std::string size_text = "Sorry! The picture must have at most 67108864 pixels (8192 x 8192)!\n";
    const Bytes raw = unfiltered(Bytes(24, 0), 24);
    const struct {
        std::uint32_t width, height;
        std::string tail;
    } cases[] = {
        {2147483647, 1, width_text}, {2147483640, 1, size_text}, {2147483640, 2147483647, size_text},
        {67108872, 1, size_text},    {8200, 8193, size_text},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.png"), make_png(ihdr_data(c.width, c.height, 8, png_rgb), {}, raw));
        const ProcessResult r = run_in_process({dir.file("pic.png")});
        EXPECT_EQ(r.status, 1) << c.width << " x " << c.height;
        EXPECT_TRUE(r.out.ends_with("PNG format detected!\n\n" + rgb_header_and_heading(c.width, c.height) + c.tail))
            << r.out;
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.png"});
    }
}

TEST(PngRun, APictureOfFewPixelsConvertsHoweverLongItsSide) {
    // 8200 x 8 black: 65600 pixels, as a BMP of these sides converts.
    TempDir dir;
    write_file(dir.file("pic.png"),
               make_png(ihdr_data(8200, 8, 1, png_grey), {}, unfiltered(Bytes(8 * 1025, 0), 1025)));
    const ProcessResult r = run_in_process({dir.file("pic.png")});
    EXPECT_EQ(r.status, 0) << r.out;
    const Bytes sprite = read_file(dir.file("pic.spr"));
    ASSERT_EQ(sprite.size(), 2u + 8200 * 8 / 2);
    EXPECT_EQ(sprite[0], 1025 % 256);
    EXPECT_EQ(sprite[1], 8);
}

TEST(PngRun, DamageAfterIhdrIsToldAfterTheDecodingHeading) {
    // PLTE, a critical chunk (for RGB, a hint for viewers), with a bad
    // checksum.
    Bytes bad_chunk_crc = make_png(ihdr_data(8, 1, 8, png_rgb), {{"PLTE", {0, 0, 0}}}, unfiltered(Bytes(24, 0), 24));
    bad_chunk_crc[33 + 8 + 3] ^= 1;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"a chunk length of 2^31", with_chunk_length(0x80000000)},
        {"a chunk length of 2^32 - 1", with_chunk_length(0xFFFFFFFF)},
        {"a bad checksum before the pixels", bad_chunk_crc},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.png"), c.file);
        const ProcessResult r = run_in_process({dir.file("pic.png")});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(r.out.ends_with("PNG format detected!\n\n" + rgb_header_and_heading(8, 1) + damaged_text))
            << c.name << ":\n"
            << r.out;
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.png"}) << c.name;
    }
}

TEST(PngRun, AlphaBelow128IsSeeThroughAnd128IsNot) {
    // 8 x 1 white, the alphas in pairs, one pair a byte of each plane: as
    // RGBA, and as a palette of one white entry for each alpha (tRNS).
    const std::uint8_t alphas[8] = {127, 128, 128, 127, 0, 255, 129, 126};
    Bytes rgba, indices, plte, trns;
    for (std::uint8_t i = 0; i < 8; ++i) {
        rgba.insert(rgba.end(), {255, 255, 255, alphas[i]});
        indices.push_back(i);
        plte.insert(plte.end(), {255, 255, 255});
        trns.push_back(alphas[i]);
    }
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"RGBA", make_png(ihdr_data(8, 1, 8, png_rgb_alpha), {}, unfiltered(rgba, 32))},
        {"palette",
         make_png(ihdr_data(8, 1, 8, png_palette), {{"PLTE", plte}, {"tRNS", trns}}, unfiltered(indices, 8))},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.png"), c.file);
        const ProcessResult r = run_in_process({"-t", "alpha", dir.file("pic.png")});
        ASSERT_EQ(r.status, 0) << c.name << ":\n" << r.out;
        // Every bit of a see-through pixel: 0x47 on the left of a byte,
        // 0xB8 on the right.
        const Bytes mask = read_file(dir.file("pic.msk"));
        EXPECT_EQ(mask, (Bytes{1, 1, 0x47, 0xB8, 0x47, 0xB8})) << c.name;
        // The sprite holds the white of the other pixels, and none of its
        // bits where the mask lets the screen through.
        const Bytes sprite = read_file(dir.file("pic.spr"));
        ASSERT_EQ(sprite.size(), 6u) << c.name;
        for (std::size_t i = 2; i < 6; ++i) {
            EXPECT_EQ(sprite[i] & mask[i], 0) << c.name << " " << i;
            EXPECT_EQ(sprite[i] | mask[i], 0xFF) << c.name << " " << i;
        }
    }
}

}  // namespace
