#include <gtest/gtest.h>

#include "version.h"

#include <unistd.h>

#include <random>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "palette_match.h"
#include "preview.h"
#include "process.h"
#include "sprite_decode.h"

namespace {

Bytes sprite_of_length(std::uint8_t x, std::uint8_t y, std::size_t length) {
    Bytes sprite(length, 0);
    sprite.at(0) = x;
    sprite.at(1) = y;
    return sprite;
}

TEST(SpriteSize, TakesTheSizeBytesOrRecoversTheSizeFromTheLength) {
    const struct {
        const char* name;
        Bytes sprite;
        SpriteSizeProblem problem;
        std::uint64_t line_bytes, height;
        bool recovered;
    } cases[] = {
        {"as stated", sprite_of_length(2, 2, 18), SpriteSizeProblem::none, 2, 2, false},
        {"2048 wide", sprite_of_length(0, 192, 2 + 2048 * 192 / 2), SpriteSizeProblem::none, 256, 192, true},
        {"256 high", sprite_of_length(1, 0, 2 + 8 * 256 / 2), SpriteSizeProblem::none, 1, 256, true},
        {"both wrap", sprite_of_length(0, 0, 2 + 2048 * 256 / 2), SpriteSizeProblem::none, 256, 256, true},
        // 2048 x 512 and 4096 x 256 both store 0, 0 and have this length.
        {"ambiguous", sprite_of_length(0, 0, 2 + 4 * 256 * 512), SpriteSizeProblem::ambiguous, 0, 0, false},
        {"wrong bytes", sprite_of_length(3, 5, 18), SpriteSizeProblem::no_fit, 0, 0, false},
        {"cut short", sprite_of_length(2, 2, 17), SpriteSizeProblem::no_fit, 0, 0, false},
        {"header only", sprite_of_length(2, 2, 2), SpriteSizeProblem::no_picture, 0, 0, false},
        {"one byte", Bytes{2}, SpriteSizeProblem::too_short, 0, 0, false},
    };
    for (const auto& c : cases) {
        const SpriteSizeResult r = sprite_size(c.sprite.data(), c.sprite.size());
        EXPECT_EQ(r.problem, c.problem) << c.name;
        EXPECT_EQ(r.size.line_bytes, c.line_bytes) << c.name;
        EXPECT_EQ(r.size.height, c.height) << c.name;
        EXPECT_EQ(r.recovered, c.recovered) << c.name;
    }
}

TEST(PixelCodes, UndoTheScreenByteLayout) {
    // 0x52: left red (bright), right red dark; 0xB8: right white.
    EXPECT_EQ(left_pixel_code(0x52), 0x0A);
    EXPECT_EQ(right_pixel_code(0x52), 0x02);
    EXPECT_EQ(right_pixel_code(0xB8), 0x0F);
    EXPECT_EQ(left_pixel_code(0xB8), 0x00);
    const auto palette = pixel_code_palette();
    EXPECT_EQ(palette[0x0F].red + palette[0x0F].green + palette[0x0F].blue, 3 * 255);
    EXPECT_EQ(palette[0x07].red + palette[0x07].green + palette[0x07].blue, 3 * 177);
    EXPECT_EQ(palette[0x08].red + palette[0x08].green + palette[0x08].blue, 0);  // bright, no colour
    EXPECT_EQ(palette[0x04].green, 177);
    EXPECT_EQ(palette[0x04].red, 0);
}

// A picture of random palette indices over a palette of screen levels,
// some of them mixed (which match black).
Bytes random_bitmap(std::uint32_t width, std::uint32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::array<PaletteColor, 16> palette{};
    const std::uint8_t levels[3] = {0, 177, 255};
    for (PaletteColor& c : palette) {
        c = {levels[random() % 3], levels[random() % 3], levels[random() % 3]};
    }
    Bytes rows(width / 2 * height);
    for (std::uint8_t& b : rows) {
        b = static_cast<std::uint8_t>(random());
    }
    return make_bmp4(width, height, rows, palette);
}

// The colour that the converter shows for a palette entry.
PaletteColor matched(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::uint8_t r = quantize_channel(red), g = quantize_channel(green), b = quantize_channel(blue);
    const bool one_level = (r == 0 || g == 0 || r == g) && (g == 0 || b == 0 || g == b) && (r == 0 || b == 0 || r == b);
    return one_level ? PaletteColor{r, g, b} : PaletteColor{0, 0, 0};
}

// Palette colour of pixel (x, y), y from the top, of a bottom-up 4-bit BMP.
PaletteColor pixel(const Bytes& bmp, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t width = get_u32(bmp, bmp_field::width), height = get_u32(bmp, bmp_field::height);
    const std::size_t row = ((width + 1) / 2 + 3) / 4 * 4;
    const std::uint8_t byte = bmp.at(get_u32(bmp, bmp_field::data_offset) + (height - 1 - y) * row + x / 2);
    const std::size_t entry = 14 + get_u32(bmp, bmp_field::info_header_size) + 4 * ((x % 2 == 0) ? byte >> 4 : byte & 0x0F);
    return {bmp.at(entry + 2), bmp.at(entry + 1), bmp.at(entry)};
}

bool same(PaletteColor a, PaletteColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST(Preview, RoundTripGivesTheSameSpriteAndTheMatchedPixels) {
    const struct {
        std::uint32_t width, height;
    } sizes[] = {{8, 1}, {16, 3}, {64, 32}, {256, 192}, {2048, 2}, {8, 256}};
    unsigned seed = 1;
    for (const auto& size : sizes) {
        for (const char* mode : {"0", "1"}) {
            TempDir dir;
            const Bytes original = random_bitmap(size.width, size.height, seed++);
            write_file(dir.file("pic.bmp"), original);
            ASSERT_EQ(run_in_process({dir.file("pic.bmp"), mode}).status, 0);
            const std::string preview = dir.file("view.bmp");
            const std::vector<std::string> args{"quadrelle-preview", "-m", mode, "-o", preview, dir.file("pic.spr")};
            std::vector<const char*> argv;
            for (const std::string& a : args) {
                argv.push_back(a.c_str());
            }
            printed([&](std::FILE* out) { ASSERT_EQ(run_preview(6, argv.data(), out, out), 0); });

            const Bytes view = read_file(preview);
            ASSERT_EQ(get_u32(view, bmp_field::width), size.width);
            ASSERT_EQ(get_u32(view, bmp_field::height), size.height);
            for (std::uint32_t y = 0; y < size.height; ++y) {
                for (std::uint32_t x = 0; x < size.width; ++x) {
                    const PaletteColor o = pixel(original, x, y);
                    ASSERT_TRUE(same(pixel(view, x, y), matched(o.red, o.green, o.blue)))
                        << size.width << "x" << size.height << " mode " << mode << " at " << x << "," << y;
                }
            }
            ASSERT_EQ(run_in_process({preview, mode}).status, 0);
            EXPECT_EQ(read_file(dir.file("view.spr")), read_file(dir.file("pic.spr")))
                << size.width << "x" << size.height << " mode " << mode;
        }
    }
}

TEST(Preview, ScalesEachPixel) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), random_bitmap(8, 2, 99));
    ASSERT_EQ(run_in_process({dir.file("pic.bmp")}).status, 0);
    const std::string sprite = dir.file("pic.spr");
    const char* argv[] = {"quadrelle-preview", "-s3", sprite.c_str()};
    printed([&](std::FILE* out) { EXPECT_EQ(run_preview(3, argv, out, out), 0); });
    const Bytes big = read_file(dir.file("pic-preview.bmp"));
    ASSERT_EQ(get_u32(big, bmp_field::width), 24u);
    ASSERT_EQ(get_u32(big, bmp_field::height), 6u);
    const Bytes original = read_file(dir.file("pic.bmp"));
    for (std::uint32_t y = 0; y < 6; ++y) {
        for (std::uint32_t x = 0; x < 24; ++x) {
            const PaletteColor o = pixel(original, x / 3, y / 3);
            ASSERT_TRUE(same(pixel(big, x, y), matched(o.red, o.green, o.blue))) << x << "," << y;
        }
    }
}

struct PreviewRun {
    int status;
    std::string out, err;
};

PreviewRun preview(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"quadrelle-preview"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    PreviewRun r{};
    r.err = printed([&](std::FILE* err) {
        r.out = printed([&](std::FILE* out) { r.status = run_preview(static_cast<int>(argv.size()), argv.data(), out, err); });
    });
    return r;
}

TEST(PreviewCommandLine, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-x", "a.spr"}, {"-m", "2", "a.spr"}, {"-m"}, {"-s", "0", "a.spr"}, {"-s", "65", "a.spr"},
        {"-s", "2x", "a.spr"}, {"-s", "-1", "a.spr"}, {"a.spr", "b.spr"}, {"--verbose", "a.spr"}, {"a.spr", "-o"},
    };
    for (const auto& args : cases) {
        const PreviewRun r = preview(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("quadrelle-preview: "), std::string::npos);
    }
}

TEST(PreviewCommandLine, TheLargestScaleIsTaken) {
    TempDir dir;
    write_file(dir.file("a.spr"), sprite_of_length(1, 1, 6));
    const PreviewRun r = preview({"-s", "64", dir.file("a.spr")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(get_u32(read_file(dir.file("a-preview.bmp")), bmp_field::width), 8u * 64);
}

TEST(PreviewCommandLine, DashWritesThePictureToStandardOutput) {
    TempDir dir;
    write_file(dir.file("a.spr"), sprite_of_length(1, 1, 6));
    const PreviewRun r = preview({"-o", "-", dir.file("a.spr")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(preview({dir.file("a.spr")}).status == 0);
    const Bytes file = read_file(dir.file("a-preview.bmp"));
    EXPECT_EQ(r.out, std::string(file.begin(), file.end()));
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"a-preview.bmp", "a.spr"}));
}

TEST(PreviewCommandLine, HelpAndVersion) {
    const PreviewRun help = preview({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: quadrelle-preview [options] SPRITE\n", 0), 0u);
    EXPECT_EQ(preview({"-h"}).out, help.out);
    EXPECT_EQ(preview({"--version"}).out, std::string("quadrelle-preview ") + quadrelle_version + "\n");
}

TEST(PreviewCommandLine, FilesThatAreNoSpriteAreErrors) {
    TempDir dir;
    write_file(dir.file("cut.spr"), sprite_of_length(2, 2, 17));
    write_file(dir.file("empty.spr"), Bytes{2, 2});
    for (const char* name : {"cut.spr", "empty.spr", "missing.spr"}) {
        const PreviewRun r = preview({dir.file(name)});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find(dir.file(name) + ": "), std::string::npos) << r.err;
    }
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"cut.spr", "empty.spr"}));
}

TEST(PreviewCommandLine, NamesThePreviewBesideTheSprite) {
    TempDir dir;
    write_file(dir.file("a.b.spr"), sprite_of_length(1, 1, 6));
    write_file(dir.file("raw"), sprite_of_length(1, 1, 6));
    EXPECT_EQ(preview({dir.file("a.b.spr")}).status, 0);
    EXPECT_EQ(preview({"--", dir.file("raw")}).status, 0);
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"a.b-preview.bmp", "a.b.spr", "raw", "raw-preview.bmp"}));
}

TEST(PreviewCommandLine, RefusesToWriteOverTheSpriteItReads) {
    TempDir dir;
    const Bytes sprite = sprite_of_length(1, 1, 6);
    write_file(dir.file("a.spr"), sprite);
    ASSERT_EQ(link(dir.file("a.spr").c_str(), dir.file("hard.bmp").c_str()), 0);
    ASSERT_EQ(symlink("a.spr", dir.file("soft.bmp").c_str()), 0);
    for (const std::string& output : {dir.file("a.spr"), dir.path + "/./a.spr", dir.file("hard.bmp"), dir.file("soft.bmp")}) {
        const PreviewRun r = preview({"-o", output, dir.file("a.spr")});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(r.err, "quadrelle-preview: " + dir.file("a.spr") +
                             ": is the file to write the preview to; choose another with -o\n")
            << output;
        EXPECT_EQ(read_file(dir.file("a.spr")), sprite) << output;
    }
    // Another file of the same contents is no obstacle.
    write_file(dir.file("copy.bmp"), sprite);
    EXPECT_EQ(preview({"-o", dir.file("copy.bmp"), dir.file("a.spr")}).status, 0);
}

TEST(PreviewCommandLine, RecoversAWrappedSizeAndSaysSo) {
    TempDir dir;
    write_file(dir.file("wide.bmp"), make_bmp4(2048, 1, filled_rows(2048, 1, 0x12)));
    ASSERT_EQ(run_in_process({dir.file("wide.bmp")}).status, 0);
    const PreviewRun r = preview({dir.file("wide.spr")});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("the size bytes say 0 x 1; the length gives 2048 x 1"), std::string::npos) << r.err;
    EXPECT_EQ(get_u32(read_file(dir.file("wide-preview.bmp")), bmp_field::width), 2048u);
}

}  // namespace
