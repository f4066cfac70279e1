// A game's sprites from one sheet, run as a process: frames, see-through
// colours and their masks, interleaving, and the preview of all of it.

#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t frame_side = 16;
constexpr std::uint8_t see_through_index = 14;  // grey in the test palette

// One palette index a pixel, top line first.
using Pixels = std::vector<std::uint8_t>;

// A 32 x 32 sheet: 4 frames of 16 x 16 in 2 columns, each pixel one of the
// indices 0 to 14 (15, not a screen colour, is left out), each frame with
// a see-through patch.
Pixels sheet_pixels() {
    Pixels pixels(32 * 32);
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245u + 12345u;
        const std::size_t x = i % 32, y = i / 32;
        pixels[i] = (x % 16 < 5 && y % 16 < 3) ? see_through_index : static_cast<std::uint8_t>((state >> 16) % 14);
    }
    return pixels;
}

Bytes packed(const Pixels& pixels) {
    Bytes rows(pixels.size() / 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<std::uint8_t>(pixels[2 * i] << 4 | pixels[2 * i + 1]);
    }
    return rows;
}

// The size of a frame, in pixels.
struct FrameSize {
    std::uint32_t width, height;
    std::uint32_t across() const { return 32 / width; }
    std::uint32_t count() const { return across() * (32 / height); }
};

// Frame f of the sheet, as a picture of its own.
Pixels frame_pixels(const Pixels& sheet, unsigned f, FrameSize size = {frame_side, frame_side}) {
    Pixels frame;
    for (std::uint32_t y = 0; y < size.height; ++y) {
        for (std::uint32_t x = 0; x < size.width; ++x) {
            frame.push_back(sheet[(f / size.across() * size.height + y) * 32 + f % size.across() * size.width + x]);
        }
    }
    return frame;
}

// The mask a frame must have in mode 0, computed pixel by pixel: line y,
// block k, byte g holds pixels 8g + 2k (left, bits 0x47) and 8g + 2k + 1
// (right, bits 0xB8).
Bytes expected_mask(const Pixels& frame, FrameSize size) {
    Bytes mask{static_cast<std::uint8_t>(size.width / 8), static_cast<std::uint8_t>(size.height)};
    for (std::uint32_t y = 0; y < size.height; ++y) {
        for (unsigned k = 0; k < 4; ++k) {
            for (std::uint32_t g = 0; g < size.width / 8; ++g) {
                const std::uint32_t x = 8 * g + 2 * k;
                mask.push_back(
                    static_cast<std::uint8_t>((frame[y * size.width + x] == see_through_index ? 0x47 : 0) |
                                              (frame[y * size.width + x + 1] == see_through_index ? 0xB8 : 0)));
            }
        }
    }
    return mask;
}

Bytes slice(const Bytes& bytes, std::size_t at, std::size_t length) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
}

struct Sheet {
    Sheet() { write_file(dir.file("sheet.bmp"), make_bmp4(32, 32, packed(pixels))); }
    Pixels pixels = sheet_pixels();
    TempDir dir;
};

TEST(Frames, EachFrameIsTheSpriteOfThatFrameAloneAndItsMaskFollowsFromThePixels) {
    // Square frames, and frames as tall or as wide as the sheet: a frame's
    // lines of a block follow one another in the sheet's planes only when
    // the frame is as wide as the sheet.
    for (const FrameSize size : {FrameSize{16, 16}, FrameSize{16, 32}, FrameSize{32, 16}, FrameSize{8, 8}}) {
        for (const char* mode : {"0", "1", "2"}) {
            const std::string frames = std::to_string(size.width) + "x" + std::to_string(size.height);
            SCOPED_TRACE("mode " + std::string(mode) + ", frames of " + frames);
            Sheet sheet;
            const ProcessResult r = run_quadrelle(sheet.dir.path, {"-f", frames, "-t", "14", "sheet.bmp", mode});
            ASSERT_EQ(r.status, 0) << r.out;
            EXPECT_TRUE(
                r.out.ends_with("File sucsefully written:\nsizeX/8, sizeY, blocks #c000,#4000,#e000,#6000\n"
                                "Frames: " +
                                std::to_string(size.count()) + " of " + frames + "\nMask written: sheet.msk\n"))
                << r.out;
            const Bytes sprite = read_file(sheet.dir.file("sheet.spr"));
            const Bytes mask = read_file(sheet.dir.file("sheet.msk"));
            const std::size_t frame_bytes = std::string(mode) == "2" ? 2 : 2 + size.width * size.height / 2;
            ASSERT_EQ(sprite.size(), size.count() * frame_bytes);
            ASSERT_EQ(mask.size(), size.count() * frame_bytes);
            for (unsigned f = 0; f < size.count(); ++f) {
                const Pixels frame = frame_pixels(sheet.pixels, f, size);
                const std::string stem = "frame" + std::to_string(f);
                write_file(sheet.dir.file(stem + ".bmp"), make_bmp4(size.width, size.height, packed(frame)));
                ASSERT_EQ(run_quadrelle(sheet.dir.path, {"-t", "14", stem + ".bmp", mode}).status, 0);
                EXPECT_EQ(slice(sprite, f * frame_bytes, frame_bytes), read_file(sheet.dir.file(stem + ".spr"))) << f;
                EXPECT_EQ(slice(mask, f * frame_bytes, frame_bytes), read_file(sheet.dir.file(stem + ".msk"))) << f;
                if (std::string(mode) == "0") {
                    EXPECT_EQ(slice(mask, f * frame_bytes, frame_bytes), expected_mask(frame, size)) << f;
                }
            }
        }
    }
}

TEST(Frames, AFrameAsLargeAsThePictureIsTheSpriteOfOldAndSeeThroughPixelsWriteNoBits) {
    Sheet sheet;
    ASSERT_EQ(run_quadrelle(sheet.dir.path, {"sheet.bmp"}).status, 0);
    const Bytes plain = read_file(sheet.dir.file("sheet.spr"));
    ASSERT_EQ(run_quadrelle(sheet.dir.path, {"-f", "32x32", "sheet.bmp"}).status, 0);
    EXPECT_EQ(read_file(sheet.dir.file("sheet.spr")), plain);
    // The same picture with grey drawn black instead is the sprite that -t
    // gives: a see-through pixel writes the bits of black, none.
    Pixels blackened = sheet.pixels;
    for (std::uint8_t& index : blackened) {
        index = index == see_through_index ? 0 : index;
    }
    write_file(sheet.dir.file("black.bmp"), make_bmp4(32, 32, packed(blackened)));
    ASSERT_EQ(run_quadrelle(sheet.dir.path, {"black.bmp"}).status, 0);
    ASSERT_EQ(run_quadrelle(sheet.dir.path, {"-t", "#B1B1B1", "sheet.bmp"}).status, 0);
    EXPECT_EQ(read_file(sheet.dir.file("sheet.spr")), read_file(sheet.dir.file("black.spr")));
}

TEST(Frames, InterleavingPutsEachMaskByteBeforeItsSpriteByte) {
    Sheet sheet;
    ASSERT_EQ(run_quadrelle(sheet.dir.path, {"-f", "16x16", "-t", "14", "sheet.bmp", "1"}).status, 0);
    const Bytes sprite = read_file(sheet.dir.file("sheet.spr"));
    const Bytes mask = read_file(sheet.dir.file("sheet.msk"));
    fs::remove(sheet.dir.file("sheet.msk"));
    const ProcessResult r =
        run_quadrelle(sheet.dir.path, {"-f", "16x16", "-t", "14", "--interleave", "sheet.bmp", "1"});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.ends_with("Frames: 4 of 16x16\n")) << r.out;
    const Bytes interleaved = read_file(sheet.dir.file("sheet.spr"));
    const std::size_t plain = 2 + frame_side * frame_side / 2;
    const std::size_t both = 2 + frame_side * frame_side;
    ASSERT_EQ(interleaved.size(), 4 * both);
    for (std::size_t f = 0; f < 4; ++f) {
        EXPECT_EQ(slice(interleaved, f * both, 2), slice(sprite, f * plain, 2));
        for (std::size_t i = 0; i < plain - 2; ++i) {
            ASSERT_EQ(interleaved[f * both + 2 + 2 * i], mask[f * plain + 2 + i]) << f << ", " << i;
            ASSERT_EQ(interleaved[f * both + 3 + 2 * i], sprite[f * plain + 2 + i]) << f << ", " << i;
        }
    }
    EXPECT_EQ(list_tree(sheet.dir.path), (std::vector<std::string>{"sheet.bmp", "sheet.spr"}));
}

TEST(Frames, APictureOfNoLinesHoldsNoFrameAndWritesNothing) {
    // Cut into frames, it would be a file of no frames, and its C header
    // arrays of no elements, which no C compiler takes.
    TempDir dir;
    write_file(dir.file("flat.bmp"), make_bmp4(16, 0, {}));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-f", "8x1", "flat.bmp"},
                                                 std::vector<std::string>{"-f", "16x16", "--c", "--asm", "flat.bmp"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProcessResult r = run_quadrelle(dir.path, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.ends_with("Sorry! A 16x0 picture holds no " + args[1] + " frame!\n")) << r.out;
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"flat.bmp"});
    }
    // Without frames it is the one sprite of old: its two size bytes.
    const ProcessResult r = run_quadrelle(dir.path, {"flat.bmp"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_file(dir.file("flat.spr")), (Bytes{2, 0}));
}

TEST(Frames, Refusals) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string tail;  // of the report (status 1) or of the error stream (status 2)
    } cases[] = {
        {{"-f", "24x16", "sheet.bmp"},
         1,
         "---------------------------------\nSorry! A 32x32 picture is not a whole number of 24x16 frames!\n"},
        {{"-f", "16x10", "sheet.bmp"}, 1, "Sorry! A 32x32 picture is not a whole number of 16x10 frames!\n"},
        {{"-f", "12x16", "sheet.bmp"},
         2,
         "the frame size must be WxH, both positive and W a multiple of 8, not '12x16'"},
        {{"-f", "16x0", "sheet.bmp"}, 2, "not '16x0'"},
        {{"-f", "16*16", "sheet.bmp"}, 2, "not '16*16'"},
        {{"-t", "16", "sheet.bmp"},
         1,
         "---------------------------------\nSorry! 16 is not in the palette, so nothing can be see-through!\n"},
        {{"-t", "#010203", "sheet.bmp"}, 1, "Sorry! #010203 is not in the palette, so nothing can be see-through!\n"},
        {{"-t", "red", "sheet.bmp"}, 2, "the see-through colour must be a palette index, #RRGGBB or alpha, not 'red'"},
        {{"-t", "#12345", "sheet.bmp"}, 2, "not '#12345'"},
        {{"--interleave", "sheet.bmp"}, 2, "option '--interleave' needs a see-through colour, -t or --transparent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Sheet sheet;
        const ProcessResult r = run_quadrelle(sheet.dir.path, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(
            (c.status == 2 ? r.err : r.out).ends_with(c.status == 2 ? c.tail + "; try 'quadrelle --help'\n" : c.tail))
            << r.out << r.err;
        EXPECT_EQ(list_tree(sheet.dir.path), std::vector<std::string>{"sheet.bmp"});
    }
}

TEST(Frames, AFailedWriteLeavesEveryOldFile) {
    // The listing's name is taken by a folder: neither the sprite nor the
    // mask that were there is replaced.
    Sheet sheet;
    write_file(sheet.dir.file("sheet.spr"), Bytes{1});
    write_file(sheet.dir.file("sheet.msk"), Bytes{2});
    fs::create_directory(sheet.dir.file("sheet.inc"));
    const ProcessResult r = run_quadrelle(sheet.dir.path, {"-t", "14", "--asm", "sheet.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with("Error writing file: sheet.inc")) << r.out;
    EXPECT_EQ(read_file(sheet.dir.file("sheet.spr")), Bytes{1});
    EXPECT_EQ(read_file(sheet.dir.file("sheet.msk")), Bytes{2});
    EXPECT_EQ(list_tree(sheet.dir.path),
              (std::vector<std::string>{"sheet.bmp", "sheet.inc", "sheet.msk", "sheet.spr"}));
}

TEST(Frames, StrictPassesTheSeeThroughEntriesWhateverTheirColour) {
    // Entry 14 made (1, 2, 3): no screen colour, but see-through.
    Sheet sheet;
    Bytes bmp = make_bmp4(32, 32, packed(sheet.pixels));
    const std::size_t at = 14 + 40 + 4 * see_through_index;
    bmp[at] = 3, bmp[at + 1] = 2, bmp[at + 2] = 1;
    write_file(sheet.dir.file("sheet.bmp"), bmp);
    EXPECT_EQ(run_quadrelle(sheet.dir.path, {"--strict", "sheet.bmp"}).status, 1);
    EXPECT_EQ(run_quadrelle(sheet.dir.path, {"--strict", "-t", "#010203", "sheet.bmp"}).status, 0);
}

// The preview of the sheet as converted, one palette index a pixel: what
// each pixel must show (grey's pixels see-through when masked).
TEST(Frames, ThePreviewOfTheFramesGivesBackTheSheetPixelForPixel) {
    for (const bool masked : {false, true}) {
        for (const char* how : {"mask", "interleave"}) {
            if (!masked && std::string(how) == "interleave") {
                continue;
            }
            SCOPED_TRACE(masked ? how : "no mask");
            Sheet sheet;
            std::vector<std::string> convert{"-f", "16x16", "sheet.bmp"};
            if (masked) {
                convert.insert(convert.begin(), {"-t", "14"});
                if (std::string(how) == "interleave") {
                    convert.insert(convert.begin(), "--interleave");
                }
            }
            ASSERT_EQ(run_quadrelle(sheet.dir.path, convert).status, 0);
            std::vector<std::string> preview{"-f", "16x16", "--columns", "2", "-o", "out.bmp", "sheet.spr"};
            if (masked) {
                if (std::string(how) == "mask") {
                    preview.insert(preview.begin(), {"--mask", "sheet.msk"});
                } else {
                    preview.insert(preview.begin(), "--interleave");
                }
            }
            const ProcessResult shown = run_quadrelle(sheet.dir.path, preview, "", "", QUADRELLE_PREVIEW_EXE);
            ASSERT_EQ(shown.status, 0) << shown.err;
            const Bytes bmp = read_file(sheet.dir.file("out.bmp"));
            ASSERT_EQ(get_u32(bmp, bmp_field::width), 32u);
            ASSERT_EQ(get_u32(bmp, bmp_field::height), 32u);
            const std::uint32_t offset = get_u32(bmp, bmp_field::data_offset);
            for (std::uint32_t y = 0; y < 32; ++y) {
                for (std::uint32_t x = 0; x < 32; ++x) {
                    const std::uint8_t byte = bmp[offset + (31 - y) * 16 + x / 2];
                    const std::uint8_t code = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
                    const std::size_t entry = 14 + 40 + 4 * code;
                    const PaletteColor shown{bmp[entry + 2], bmp[entry + 1], bmp[entry]};
                    const std::uint8_t index = sheet.pixels[y * 32 + x];
                    PaletteColor expected = screen_palette()[index];
                    if (masked && index == see_through_index) {
                        expected = {255, 128, 192};
                    }
                    ASSERT_TRUE(shown.red == expected.red && shown.green == expected.green &&
                                shown.blue == expected.blue)
                        << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
