#include <gtest/gtest.h>

#include <cstdio>

#include <random>

#include "bitmap_fixture.h"
#include "pixel_encoding.h"

namespace {

PaletteMap identity_map() {
    PaletteMap map;
    for (unsigned i = 0; i < 16; ++i) {
        map.entries[i] = static_cast<ScreenColor>(i);
    }
    return map;
}

TEST(PixelBits, RightPixelIsTheLeftPixelMovedUp) {
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned colour = left_pixel_bits[i] & 0x07;
        const unsigned bright = left_pixel_bits[i] & 0x40;
        EXPECT_EQ(right_pixel_bits[i], (colour << 3) | (bright << 1)) << i;
    }
}

TEST(EncodePixelPair, HighNibbleIsTheLeftPixel) {
    PaletteMap map;
    map.entries[1] = 1;    // red
    map.entries[2] = 2;    // red dark
    map.entries[13] = 13;  // white
    const struct {
        std::uint8_t in, out;
    } cases[] = {{0x12, 0x52}, {0x21, 0x92}, {0xD0, 0x47}, {0x0D, 0xB8}, {0xDD, 0xFF}, {0x00, 0x00}};
    for (const auto& c : cases) {
        EXPECT_EQ(encode_pixel_pair(c.in, map), c.out) << std::hex << int(c.in);
    }
}

TEST(EncodePixelPair, GoesThroughThePaletteMap) {
    PaletteMap map;
    map.entries[3] = 14;  // palette index 3 shows as grey
    EXPECT_EQ(encode_pixel_pair(0x33, map), 0x3F);
}

TEST(SplitPlanes, DealsEachRunOfEightPixelsOverTheFourBlocks) {
    PixelBuffer pixels;
    ASSERT_TRUE(allocate_bytes(pixels, 8));
    const std::uint8_t bytes[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::copy(bytes, bytes + 8, pixels.data.get());
    PlaneSet planes;
    ASSERT_TRUE(split_planes(pixels, identity_map(), planes));
    ASSERT_EQ(planes.plane_length, 2u);
    const std::uint8_t expected[4][2] = {{0x90, 0x9E}, {0xA2, 0xAB}, {0x8C, 0xBD}, {0xB1, 0x07}};
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(planes.planes[k].data[0], expected[k][0]) << "plane " << k;
        EXPECT_EQ(planes.planes[k].data[1], expected[k][1]) << "plane " << k;
    }
}

TEST(SplitPlanes, BothPathsEncodeEveryPlaneByteAsItsPixelPair) {
    // Long enough for the wide path, with a tail of runs it leaves over, a
    // palette map in no order and every byte value many times.
    std::printf("plane split on this machine: %s\n", split_path_name(fastest_split_path()));
    std::mt19937 random(7);
    PaletteMap map;
    for (ScreenColor& color : map.entries) {
        color = static_cast<ScreenColor>(random() % 16);
    }
    for (std::size_t size : {std::size_t{64 * 37 + 4 * 13 + 3}, std::size_t{64}, std::size_t{60}}) {
        PixelBuffer pixels;
        ASSERT_TRUE(allocate_bytes(pixels, size));
        for (std::size_t i = 0; i < size; ++i) {
            pixels.data[i] = static_cast<std::uint8_t>(random());
        }
        for (const SplitPath path : {SplitPath::table, SplitPath::ssse3}) {
            PlaneSet planes;
            ASSERT_TRUE(split_planes(pixels, map, planes, path));
            ASSERT_EQ(planes.plane_length, size / 4);
            for (std::size_t g = 0; g < planes.plane_length; ++g) {
                for (unsigned k = 0; k < 4; ++k) {
                    ASSERT_EQ(planes.planes[k].data[g], encode_pixel_pair(pixels.data[4 * g + k], map))
                        << split_path_name(path) << ", size " << size << ", run " << g << ", plane " << k;
                }
            }
        }
    }
}

TEST(SplitPlanes, LeavesOutBytesAfterTheLastWholeGroup) {
    PixelBuffer pixels;
    ASSERT_TRUE(allocate_bytes(pixels, 7));
    std::fill(pixels.data.get(), pixels.data.get() + 7, 0x11);
    PlaneSet planes;
    ASSERT_TRUE(split_planes(pixels, identity_map(), planes));
    EXPECT_EQ(planes.plane_length, 1u);
}

TEST(SplitPlanes, EmptyBufferGivesEmptyPlanes) {
    PixelBuffer pixels;
    ASSERT_TRUE(allocate_bytes(pixels, 0));
    PlaneSet planes;
    ASSERT_TRUE(split_planes(pixels, identity_map(), planes));
    EXPECT_EQ(planes.plane_length, 0u);
}

}  // namespace
