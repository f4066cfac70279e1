#include <gtest/gtest.h>

#include <cstdio>

#include <random>

#include "bitmap_fixture.h"
#include "pixel_encoding.h"
#include "sprite_file.h"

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

TEST(SplitLine, DealsEachRunOfEightPixelsOverTheFourBlocks) {
    // 16 x 1 pixels, block by block: plane k is bytes 2 + 2k and 3 + 2k.
    const std::uint8_t pixels[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    Bytes file(10, 0xEE);
    const PlaneSet planes = plane_views(file.data(), {2, 1}, {2, 1}, SpriteLayout::whole_sprite);
    split_line(pixels, 0, plane_split(identity_map()), planes);
    EXPECT_EQ(file, (Bytes{0xEE, 0xEE, 0x90, 0x9E, 0xA2, 0xAB, 0x8C, 0xBD, 0xB1, 0x07}));
}

// Random pixels, a palette map in no order and every byte value many times.
struct RandomLine {
    explicit RandomLine(std::size_t groups) : pixels(4 * groups) {
        for (ScreenColor& color : map.entries) {
            color = static_cast<ScreenColor>(random() % 16);
        }
        for (std::uint8_t& byte : pixels) {
            byte = static_cast<std::uint8_t>(random());
        }
    }
    std::mt19937 random{7};
    PaletteMap map;
    Bytes pixels;
};

TEST(SplitLine, BothPathsEncodeEveryPlaneByteAsItsPixelPair) {
    // Long enough for the wide path, with a tail of runs it leaves over.
    std::printf("plane split on this machine: %s\n", split_path_name(fastest_split_path()));
    for (std::size_t groups : {std::size_t{16 * 37 + 13}, std::size_t{16}, std::size_t{15}}) {
        const RandomLine line(groups);
        for (const SplitPath path : {SplitPath::table, SplitPath::ssse3}) {
            Bytes file(2 + 4 * groups);
            const PlaneSet planes = plane_views(file.data(), {groups, 1}, {groups, 1}, SpriteLayout::per_line);
            split_line(line.pixels.data(), 0, plane_split(line.map, path), planes);
            for (std::size_t g = 0; g < groups; ++g) {
                for (unsigned k = 0; k < 4; ++k) {
                    ASSERT_EQ(file[2 + k * groups + g], encode_pixel_pair(line.pixels[4 * g + k], line.map))
                        << split_path_name(path) << ", " << groups << " runs, run " << g << ", plane " << k;
                }
            }
        }
    }
}

TEST(SplitLine, EachFramesPartGoesToItsFrameAndLane) {
    // Line 3 of a picture of 40 runs a line and 4 lines, in frames of a
    // few runs by 2 lines, in both layouts, alone or with the mask's bytes
    // inside: every byte lands where the views say, every other byte of the
    // file stays as it was.
    const RandomLine line(40);
    for (const SplitPath path : {SplitPath::table, SplitPath::ssse3}) {
        for (const std::uint64_t frame_runs : {1u, 2u, 8u, 20u, 40u}) {
            for (const SpriteLayout layout : {SpriteLayout::per_line, SpriteLayout::whole_sprite}) {
                for (const bool interleaved : {false, true}) {
                    const SpriteSize picture{40, 4}, frame{frame_runs, 2};
                    const std::uint64_t frames = 40 / frame_runs * 2;
                    Bytes file(frames * (2 + (interleaved ? 8 : 4) * frame_runs * 2), 0xEE);
                    const PlaneSet planes =
                        plane_views(file.data(), picture, frame, layout, interleaved, interleaved ? 1 : 0);
                    split_line(line.pixels.data(), 3, plane_split(line.map, path), planes);
                    // Byte g of line 3 of plane k, as the file format places it:
                    // in frame 40 / frame_runs + g / frame_runs (the second row of
                    // frames), its line 1.
                    Bytes expected(file.size(), 0xEE);
                    const std::uint64_t step = interleaved ? 2 : 1;
                    const std::uint64_t frame_bytes = 2 + 4 * step * frame_runs * 2;
                    for (std::uint64_t g = 0; g < 40; ++g) {
                        for (unsigned k = 0; k < 4; ++k) {
                            const std::uint64_t f = 40 / frame_runs + g / frame_runs, column = g % frame_runs;
                            const std::uint64_t in_frame = layout == SpriteLayout::per_line
                                                               ? (4 * 1 + k) * frame_runs + column
                                                               : k * frame_runs * 2 + 1 * frame_runs + column;
                            expected[f * frame_bytes + 2 + step * in_frame + (interleaved ? 1 : 0)] =
                                encode_pixel_pair(line.pixels[4 * g + k], line.map);
                        }
                    }
                    ASSERT_EQ(file, expected) << split_path_name(path) << ", frames of " << frame_runs << " runs, mode "
                                              << int(layout) << ", interleaved " << interleaved;
                }
            }
        }
    }
}

}  // namespace
