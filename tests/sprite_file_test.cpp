#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "pixel_encoding.h"
#include "process.h"
#include "sprite_file.h"
#include "sprite_output.h"

namespace {

// A 16 x 4 picture, top line first, whose byte i (two pixels) is a pair of
// the screen's colours 0 to 13 that differs from every other byte's.
Bytes numbered_rows() {
    Bytes rows(32);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<std::uint8_t>((i / 14) << 4 | i % 14);
    }
    return rows;
}

// The file the format describes for that picture, built byte by byte:
// frames of frame_width x frame_height pixels, left to right, top to
// bottom; in each its size bytes, then line by line (per_line) or block by
// block; byte g of line y of block k is the pair 4g + k of that line. With
// `mask`, each byte is its mask byte (index 0 see-through), then itself.
Bytes expected_file(const Bytes& rows, unsigned frame_width, unsigned frame_height, std::optional<SpriteLayout> layout,
                    bool mask) {
    PaletteMap colours;
    for (unsigned i = 0; i < 16; ++i) {
        colours.entries[i] = static_cast<ScreenColor>(i);
    }
    PaletteIndexSet zero;
    zero.set(0);
    const PaletteMap see_through = mask_map(zero);
    const unsigned line_bytes = frame_width / 8;
    Bytes file;
    for (unsigned top = 0; top < 4; top += frame_height) {
        for (unsigned left = 0; left < 2; left += line_bytes) {
            file.push_back(static_cast<std::uint8_t>(line_bytes));
            file.push_back(static_cast<std::uint8_t>(frame_height));
            if (!layout) {
                continue;
            }
            const auto add = [&](unsigned k, unsigned y, unsigned g) {
                const std::uint8_t pair = rows[(top + y) * 8 + 4 * (left + g) + k];
                if (mask) {
                    file.push_back(encode_pixel_pair(pair, see_through));
                }
                file.push_back(encode_pixel_pair(pair, colours));
            };
            for (unsigned outer = 0; outer < (*layout == SpriteLayout::per_line ? frame_height : 4); ++outer) {
                for (unsigned inner = 0; inner < (*layout == SpriteLayout::per_line ? 4 : frame_height); ++inner) {
                    for (unsigned g = 0; g < line_bytes; ++g) {
                        if (*layout == SpriteLayout::per_line) {
                            add(inner, outer, g);
                        } else {
                            add(outer, inner, g);
                        }
                    }
                }
            }
        }
    }
    return file;
}

// The program's own path, from the picture to the file it writes, against
// the file built from the format.
TEST(SpriteFile, TheProgramWritesEachLayoutFramesAndInterleavingAsTheFormatSays) {
    const struct {
        std::vector<std::string> options;
        const char* mode;
        unsigned frame_width, frame_height;
        std::optional<SpriteLayout> layout;
        bool mask;
    } cases[] = {
        {{}, "0", 16, 4, SpriteLayout::per_line, false},
        {{}, "1", 16, 4, SpriteLayout::whole_sprite, false},
        {{}, "2", 16, 4, std::nullopt, false},
        {{"-f", "8x2"}, "0", 8, 2, SpriteLayout::per_line, false},
        {{"-f", "8x2"}, "1", 8, 2, SpriteLayout::whole_sprite, false},
        {{"-f", "8x4"}, "1", 8, 4, SpriteLayout::whole_sprite, false},
        {{"-f", "16x1"}, "1", 16, 1, SpriteLayout::whole_sprite, false},
        {{"-f", "8x1"}, "2", 8, 1, std::nullopt, false},
        {{"-t", "0", "--interleave"}, "0", 16, 4, SpriteLayout::per_line, true},
        {{"-t", "0", "--interleave", "-f", "8x2"}, "1", 8, 2, SpriteLayout::whole_sprite, true},
        {{"-t", "0", "--interleave", "-f", "8x1"}, "0", 8, 1, SpriteLayout::per_line, true},
        {{"-t", "0", "--interleave"}, "2", 16, 4, std::nullopt, false},
    };
    const Bytes rows = numbered_rows();
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.bmp"), make_bmp4(16, 4, rows));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"pic.bmp", c.mode});
        const ProcessResult r = run_quadrelle(dir.path, args);
        std::string name = "mode " + std::string(c.mode);
        for (const std::string& option : c.options) {
            name += " " + option;
        }
        ASSERT_EQ(r.status, 0) << name << "\n" << r.out;
        EXPECT_EQ(read_file(dir.file("pic.spr")), expected_file(rows, c.frame_width, c.frame_height, c.layout, c.mask))
            << name;
    }
}

TEST(SizeBytes, SizesWrapAt256) {
    const struct {
        std::uint64_t line_bytes, height;
        std::uint8_t x, y;
    } cases[] = {{32, 192, 0x20, 0xC0}, {256, 256, 0, 0}, {257, 257, 1, 1}, {2, 2, 2, 2}, {2, 256, 2, 0}, {1, 0, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(size_bytes_of({c.line_bytes, c.height}), (std::array<std::uint8_t, 2>{c.x, c.y}))
            << c.line_bytes << " x " << c.height;
    }
}

// Every length a stored frame can have gives back its planes' bytes, and
// the lengths between them none; with the mask inside, half the pixel
// bytes are the sprite's.
TEST(StoredFrameBytes, TheReverseRuleGivesBackEveryFrameAndNoOtherLength) {
    for (const bool interleave : {false, true}) {
        for (std::uint64_t line_bytes = 1; line_bytes <= 3; ++line_bytes) {
            for (std::uint64_t height = 0; height <= 5; ++height) {
                const std::uint64_t bytes =
                    stored_frame_bytes({line_bytes, height}, SpriteLayout::whole_sprite, interleave);
                EXPECT_EQ(stored_plane_bytes(bytes, interleave), line_bytes * height) << bytes << " " << interleave;
                if (interleave) {
                    EXPECT_EQ(unmasked_frame_bytes(bytes),
                              stored_frame_bytes({line_bytes, height}, SpriteLayout::per_line, false));
                }
            }
        }
    }
    const struct {
        std::uint64_t bytes;
        std::optional<std::uint64_t> plain, masked, unmasked;
    } cases[] = {{0, {}, {}, {}}, {1, {}, {}, {}}, {2, 0, 0, 2},    {3, {}, {}, {}}, {4, {}, {}, 3},
                 {6, 1, {}, 4},   {10, 2, 1, 6},   {12, {}, {}, 7}, {18, 4, 2, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(stored_plane_bytes(c.bytes, false), c.plain) << c.bytes;
        EXPECT_EQ(stored_plane_bytes(c.bytes, true), c.masked) << c.bytes;
        EXPECT_EQ(unmasked_frame_bytes(c.bytes), c.unmasked) << c.bytes;
    }
}

TEST(LayoutFromMode, OnlyTheFirstCharacterCounts) {
    EXPECT_EQ(layout_from_mode(nullptr), SpriteLayout::per_line);
    EXPECT_EQ(layout_from_mode("0"), SpriteLayout::per_line);
    EXPECT_EQ(layout_from_mode("0x"), SpriteLayout::per_line);
    EXPECT_EQ(layout_from_mode("1"), SpriteLayout::whole_sprite);
    EXPECT_EQ(layout_from_mode("12"), SpriteLayout::whole_sprite);
    EXPECT_EQ(layout_from_mode("2"), std::nullopt);
    EXPECT_EQ(layout_from_mode(""), std::nullopt);
    EXPECT_EQ(layout_from_mode(" 1"), std::nullopt);
}

}  // namespace
