/*
 * Checks the sprite previewer from its parts up to whole runs: the size read from a sprite's first
 * two bytes or recovered from its length, the split of interleaved masks, the pixel codes, the
 * command line and the pictures written. Picture tests start from a bitmap run through the
 * converter, or from sprite bytes built by hand, then run the previewer and check its bitmap
 * against what the input should give. The converter has to run first, as the previewer reads the
 * .spr it leaves in the temporary directory. Runs go through run_preview with captured streams, or
 * through the built program where the shell or the working directory matters.
 */
#include <gtest/gtest.h>

#include "version.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "palette_match.h"
#include "preview.h"
#include "preview_command_line.h"
#include "process.h"
#include "sprite_decode.h"
#include "sprite_sheet.h"

namespace {

// Gives a sprite file of zeros with the two size bytes set. The length is free and need not agree
// with them, which is how the tests make files that are cut short or whose size has wrapped. It
// must be at least 2, or at() throws.
Bytes sprite_of_length(std::uint8_t x, std::uint8_t y, std::size_t length) {
    Bytes sprite(length, 0);
    sprite.at(0) = x;
    sprite.at(1) = y;
    return sprite;
}

TEST(SpriteSize, TakesTheSizeBytesOrRecoversTheSizeFromTheLength) {
    // A byte holds two pixels and a line is 8 * line_bytes pixels, so a fitting file has 2 + 4 *
    // line_bytes * height bytes: 2 and 2 give 18. The size bytes hold the size modulo 256, so 256
    // is stored as 0. For 0 and 192 with 196610 bytes, 196608 / (4 * 192) = 256 recovers the line.
    // For 3 and 5 with 18 bytes, no size that leaves those remainders has a product of 4.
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
        // The size and the recovered flag are compared for the failing cases too: there the size
        // must be 0 by 0 and the flag false, not a half-worked guess.
        EXPECT_EQ(r.problem, c.problem) << c.name;
        EXPECT_EQ(r.size.line_bytes, c.line_bytes) << c.name;
        EXPECT_EQ(r.size.height, c.height) << c.name;
        EXPECT_EQ(r.recovered, c.recovered) << c.name;
    }
}

TEST(SpriteSheet, DeinterleaveKeepsEachStoredFramesSizeBytesInBothFilesAndSplitsThePairs) {
    // Two stored frames of 8 x 1 with the mask inside: size bytes, then
    // mask byte, sprite byte four times. Frame 1's size bytes are at its own
    // start, 10 bytes on, and must not be read as a pair.
    const Bytes file{1, 1, 0xF0, 0x01, 0xF1, 0x02, 0xF2, 0x03, 0xF3, 0x04,
                     9, 8, 0xE0, 0x11, 0xE1, 0x12, 0xE2, 0x13, 0xE3, 0x14};
    ByteBuffer sprite, mask;
    // A frame length of 10 cuts the 20 bytes into two frames. From each, both outputs get the 2
    // size bytes and 4 bytes of their own, so they end with 12 bytes apiece.
    ASSERT_TRUE(deinterleave(file.data(), file.size(), 10, sprite, mask));
    EXPECT_EQ(Bytes(sprite.data.get(), sprite.data.get() + sprite.size),
              (Bytes{1, 1, 0x01, 0x02, 0x03, 0x04, 9, 8, 0x11, 0x12, 0x13, 0x14}));
    EXPECT_EQ(Bytes(mask.data.get(), mask.data.get() + mask.size),
              (Bytes{1, 1, 0xF0, 0xF1, 0xF2, 0xF3, 9, 8, 0xE0, 0xE1, 0xE2, 0xE3}));
    // A frame length with half a pair, or one that does not divide the
    // file, or shorter than the size bytes, is no interleaved frame.
    for (const std::size_t frame_bytes :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{9}, std::size_t{8}}) {
        // Lengths 0 and 1 cannot hold the size bytes. After those two bytes, 7 and 9 leave 5 and
        // 7, which is half a pair over. 8 leaves three whole pairs but does not divide 20.
        EXPECT_FALSE(deinterleave(file.data(), file.size(), frame_bytes, sprite, mask)) << frame_bytes;
    }
    EXPECT_TRUE(deinterleave(file.data(), file.size(), file.size(), sprite, mask));  // one frame of 9 pairs
}

TEST(PixelCodes, UndoTheScreenByteLayout) {
    // 0x52: left red (bright), right red dark; 0xB8: right white.
    EXPECT_EQ(left_pixel_code(0x52), 0x0A);
    // 0x52 is 01010010 in binary. Its bits 0 to 2 hold 2, red, and bit 6 is set, which adds the 8
    // of a bright colour: 0x0A on the left. Bits 3 to 5 also hold 2 but bit 7 is clear, so the
    // right pixel is the dark 0x02.
    EXPECT_EQ(right_pixel_code(0x52), 0x02);
    EXPECT_EQ(right_pixel_code(0xB8), 0x0F);
    EXPECT_EQ(left_pixel_code(0xB8), 0x00);
    const auto palette = pixel_code_palette();
    // A sum of 765 is possible only with all three channels at 255, so one comparison covers the
    // three of them.
    EXPECT_EQ(palette[0x0F].red + palette[0x0F].green + palette[0x0F].blue, 3 * 255);
    EXPECT_EQ(palette[0x07].red + palette[0x07].green + palette[0x07].blue, 3 * 177);
    EXPECT_EQ(palette[0x08].red + palette[0x08].green + palette[0x08].blue, 0);  // bright, no colour
    EXPECT_EQ(palette[0x04].green, 177);
    EXPECT_EQ(palette[0x04].red, 0);
}

// A picture of random palette indices over a palette of screen levels,
// some of them mixed (which match black).
Bytes random_bitmap(std::uint32_t width, std::uint32_t height, unsigned seed) {
    // The standard fixes the sequence of mt19937 for a given seed, so a failing picture comes out
    // the same on the next run.
    std::mt19937 random(seed);
    std::array<PaletteColor, 16> palette{};
    const std::uint8_t levels[3] = {0, 177, 255};
    for (PaletteColor& c : palette) {
        c = {levels[random() % 3], levels[random() % 3], levels[random() % 3]};
    }
    // Two pixels share a byte, so the width has to be even. The widths used here are multiples of
    // 8, which also makes a row a multiple of 4 bytes, as a BMP row must be.
    Bytes rows(width / 2 * height);
    for (std::uint8_t& b : rows) {
        b = static_cast<std::uint8_t>(random());
    }
    return make_bmp4(width, height, rows, palette);
}

// The colour that the converter shows for a palette entry.
PaletteColor matched(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::uint8_t r = quantize_channel(red), g = quantize_channel(green), b = quantize_channel(blue);
    // The channels that are not 0 must share one level. 255, 0, 255 passes and stays as it is;
    // 177, 255, 0 mixes the two levels and becomes black. A zero channel agrees with either level,
    // hence the tests for 0 in each pair.
    const bool one_level = (r == 0 || g == 0 || r == g) && (g == 0 || b == 0 || g == b) && (r == 0 || b == 0 || r == b);
    return one_level ? PaletteColor{r, g, b} : PaletteColor{0, 0, 0};
}

bool same(PaletteColor a, PaletteColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST(Preview, RoundTripGivesTheSameSpriteAndTheMatchedPixels) {
    // Both 2048 pixels across (256 bytes of 8 pixels) and 256 lines wrap a size byte to 0, so the
    // last two sizes also take the previewer through recovering the size from the length.
    const struct {
        std::uint32_t width, height;
    } sizes[] = {{8, 1}, {16, 3}, {64, 32}, {256, 192}, {2048, 2}, {8, 256}};
    unsigned seed = 1;
    for (const auto& size : sizes) {
        for (const char* mode : {"0", "1"}) {
            TempDir dir;
            // The seed moves on with each run, so the two modes of one size get different
            // pictures.
            const Bytes original = random_bitmap(size.width, size.height, seed++);
            write_file(dir.file("pic.bmp"), original);
            ASSERT_EQ(run_in_process({dir.file("pic.bmp"), mode}).status, 0);
            const std::string preview = dir.file("view.bmp");
            const std::vector<std::string> args{"quadrelle-preview", "-m", mode, "-o", preview, dir.file("pic.spr")};
            std::vector<const char*> argv;
            for (const std::string& a : args) {
                argv.push_back(a.c_str());
            }
            // The 6 is the length of args: the program's name, two options with their values, and
            // the sprite.
            printed([&](std::FILE* out) { ASSERT_EQ(run_preview(6, argv.data(), out, out), 0); });

            const Bytes view = read_file(preview);
            ASSERT_EQ(get_u32(view, bmp_field::width), size.width);
            ASSERT_EQ(get_u32(view, bmp_field::height), size.height);
            for (std::uint32_t y = 0; y < size.height; ++y) {
                for (std::uint32_t x = 0; x < size.width; ++x) {
                    const PaletteColor o = bmp4_pixel(original, x, y);
                    // The view is compared with the matched colours, not with the original ones: a
                    // palette entry that mixes levels has already become black in the sprite, and
                    // the previewer cannot bring it back.
                    ASSERT_TRUE(same(bmp4_pixel(view, x, y), matched(o.red, o.green, o.blue)))
                        << size.width << "x" << size.height << " mode " << mode << " at " << x << "," << y;
                }
            }
            // Converting the preview closes the circle. Its colours are screen colours already, so
            // matching them again changes nothing and the sprite must come out byte for byte the
            // same. The preview is called view.bmp, so this run writes view.spr and leaves pic.spr
            // to compare with.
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
    // The value is attached to -s and there is no -o, so the picture goes to the default name,
    // pic-preview.bmp beside the sprite.
    const char* argv[] = {"quadrelle-preview", "-s3", sprite.c_str()};
    printed([&](std::FILE* out) { EXPECT_EQ(run_preview(3, argv, out, out), 0); });
    const Bytes big = read_file(dir.file("pic-preview.bmp"));
    ASSERT_EQ(get_u32(big, bmp_field::width), 24u);
    ASSERT_EQ(get_u32(big, bmp_field::height), 6u);
    const Bytes original = read_file(dir.file("pic.bmp"));
    for (std::uint32_t y = 0; y < 6; ++y) {
        for (std::uint32_t x = 0; x < 24; ++x) {
            // Integer division takes a pixel of the enlarged picture back to its source: 7, 5
            // comes from 2, 1, as does the rest of the 3 x 3 block from 6, 3 to 8, 5.
            const PaletteColor o = bmp4_pixel(original, x / 3, y / 3);
            ASSERT_TRUE(same(bmp4_pixel(big, x, y), matched(o.red, o.green, o.blue))) << x << "," << y;
        }
    }
}

// What one in-process run leaves: its exit status and the text of each stream, kept apart so that
// a test can tell which of them a message went to.
struct PreviewRun {
    int status;
    std::string out, err;
};

// Runs the previewer with these arguments after the program's name. The argv pointers are borrowed
// from args and stay valid for the whole call.
PreviewRun preview(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"quadrelle-preview"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    PreviewRun r{};
    // The captures are nested because run_preview needs both streams open at once: the outer one
    // lends the error stream, the inner one the output stream. The inner text is stored in r.out
    // before the outer capture returns its own.
    r.err = printed([&](std::FILE* err) {
        r.out = printed(
            [&](std::FILE* out) { r.status = run_preview(static_cast<int>(argv.size()), argv.data(), out, err); });
    });
    return r;
}

// Turns a layout back into the digit given to -m, so that the table can hold plain text.
std::string layout_text(SpriteLayout layout) { return layout == SpriteLayout::per_line ? "0" : "1"; }

TEST(PreviewCommandLine, EachAcceptedForm) {
    // "(none)" stands for an option that was not given, 0 columns and 1 shift for the same in the
    // numeric fields. When an option is repeated the last one counts: -m 1 followed by -m0 gives
    // layout 0. An option that needs a value takes the next argument even if it starts with a
    // dash, so -o -s names a file "-s".
    const struct {
        std::vector<std::string> args;
        const char* sprite;
        const char* layout;
        const char* output;
        unsigned scale;
        const char* frame;
        unsigned columns;
        const char* mask;
        // These fields and shifts have defaults, so a row may stop after its mask. A row that sets
        // shifts has to spell out the three flags before it.
        bool interleave = false, help = false, version = false;
        unsigned shifts = 1;
    } cases[] = {
        {{"a.spr"}, "a.spr", "0", "(none)", 1, "(none)", 0, "(none)"},
        // A short option's value attached or as the next argument.
        {{"-m1", "a.spr"}, "a.spr", "1", "(none)", 1, "(none)", 0, "(none)"},
        {{"-m", "1", "a.spr"}, "a.spr", "1", "(none)", 1, "(none)", 0, "(none)"},
        {{"-m", "1", "-m0", "a.spr"}, "a.spr", "0", "(none)", 1, "(none)", 0, "(none)"},
        {{"-s4", "a.spr"}, "a.spr", "0", "(none)", 4, "(none)", 0, "(none)"},
        {{"-s", "64", "a.spr"}, "a.spr", "0", "(none)", 64, "(none)", 0, "(none)"},
        {{"-oview.bmp", "a.spr"}, "a.spr", "0", "view.bmp", 1, "(none)", 0, "(none)"},
        {{"-o", "view.bmp", "a.spr"}, "a.spr", "0", "view.bmp", 1, "(none)", 0, "(none)"},
        {{"-o", "-", "a.spr"}, "a.spr", "0", "-", 1, "(none)", 0, "(none)"},
        {{"-o-", "a.spr"}, "a.spr", "0", "-", 1, "(none)", 0, "(none)"},
        {{"-o", "-s", "a.spr"}, "a.spr", "0", "-s", 1, "(none)", 0, "(none)"},
        {{"-f", "16x8", "--columns", "3", "a.spr"}, "a.spr", "0", "(none)", 1, "16x8", 3, "(none)"},
        {{"-f16x8", "--columns=3", "a.spr"}, "a.spr", "0", "(none)", 1, "16x8", 3, "(none)"},
        {{"--mask", "a.msk", "a.spr"}, "a.spr", "0", "(none)", 1, "(none)", 0, "a.msk"},
        {{"--mask=a.msk", "a.spr"}, "a.spr", "0", "(none)", 1, "(none)", 0, "a.msk"},
        {{"--interleave", "a.spr"}, "a.spr", "0", "(none)", 1, "(none)", 0, "(none)", true},
        {{"--shifts", "2", "a.spr"}, "a.spr", "0", "(none)", 1, "(none)", 0, "(none)", false, false, false, 2},
        {{"--shifts=8", "-f", "8x8", "a.spr"}, "a.spr", "0", "(none)", 1, "8x8", 0, "(none)", false, false, false, 8},
        // --columns with --shifts alone: the copies of the frames the size bytes give.
        {{"--shifts", "4", "--columns", "2", "a.spr"},
         "a.spr",
         "0",
         "(none)",
         1,
         "(none)",
         2,
         "(none)",
         false,
         false,
         false,
         4},
        // Options after the sprite, and "--" before one that starts with '-'.
        {{"a.spr", "-s", "2", "-m1"}, "a.spr", "1", "(none)", 2, "(none)", 0, "(none)"},
        {{"-s2", "--", "-a.spr"}, "-a.spr", "0", "(none)", 2, "(none)", 0, "(none)"},
        {{"-"}, "-", "0", "(none)", 1, "(none)", 0, "(none)"},
        {{"-h"}, "(none)", "0", "(none)", 1, "(none)", 0, "(none)", false, true},
        {{"--help", "a.spr"}, "a.spr", "0", "(none)", 1, "(none)", 0, "(none)", false, true},
        {{"--version"}, "(none)", "0", "(none)", 1, "(none)", 0, "(none)", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<const char*> argv{"quadrelle-preview"};
        for (const std::string& a : c.args) {
            argv.push_back(a.c_str());
        }
        const PreviewCommandLine line = parse_preview_command_line(static_cast<int>(argv.size()), argv.data());
        const PreviewOptions& o = line.options;
        EXPECT_EQ(line.error, "");
        // The right side is made a std::string so that the texts are compared and not two
        // pointers. A run without a sprite, as with -h alone, leaves the pointer null.
        EXPECT_EQ(line.sprite == nullptr ? "(none)" : line.sprite, std::string(c.sprite));
        EXPECT_EQ(layout_text(o.layout), c.layout);
        EXPECT_EQ(o.output.value_or("(none)"), c.output);
        EXPECT_EQ(o.scale, c.scale);
        // The frame is put back into the WxH form in which it was typed, so one comparison covers
        // both numbers as well as its absence.
        EXPECT_EQ(o.frame ? std::to_string(o.frame->width) + "x" + std::to_string(o.frame->height) : "(none)", c.frame);
        EXPECT_EQ(o.columns, c.columns);
        EXPECT_EQ(o.mask.value_or("(none)"), c.mask);
        EXPECT_EQ(o.interleave, c.interleave);
        EXPECT_EQ(o.help, c.help);
        EXPECT_EQ(o.version, c.version);
        EXPECT_EQ(o.shifts, c.shifts);
    }
}

TEST(PreviewCommandLine, UsageErrorsExitTwo) {
    // 1048584 is 8 * 131073, so that row is refused for its size and not for a width that is no
    // multiple of 8. The row with "04" shows that a number of copies must be written plainly, not
    // just have the right value.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no sprite given"},
        {{"-s", "2"}, "no sprite given"},
        {{"a.spr", "b.spr"}, "one sprite at a time"},
        {{"-x", "a.spr"}, "unknown option '-x'"},
        {{"--verbose", "a.spr"}, "unknown option '--verbose'"},
        {{"--col", "2", "a.spr"}, "unknown option '--col'"},  // no abbreviations
        {{"-hm0", "a.spr"}, "unknown option '-hm0'"},         // no bundles
        {{"--interleave=1", "a.spr"}, "option '--interleave' takes no value"},
        {{"-m"}, "option '-m' needs a value"},
        {{"a.spr", "-o"}, "option '-o' needs a value"},
        {{"a.spr", "--mask"}, "option '--mask' needs a value"},
        {{"-m", "2", "a.spr"}, "the layout must be 0 or 1, not '2'"},
        {{"-m01", "a.spr"}, "the layout must be 0 or 1, not '01'"},
        {{"-o", "", "a.spr"}, "the picture's path after -o is empty"},
        {{"-s", "0", "a.spr"}, "the scale must be a whole number from 1 to 64, not '0'"},
        {{"-s", "65", "a.spr"}, "the scale must be a whole number from 1 to 64, not '65'"},
        {{"-s", "2x", "a.spr"}, "the scale must be a whole number from 1 to 64, not '2x'"},
        {{"-s", "-1", "a.spr"}, "the scale must be a whole number from 1 to 64, not '-1'"},
        {{"-f", "12x8", "a.spr"}, "option -f needs WxH, W a multiple of 8, not '12x8'"},
        {{"-f", "1048584x8", "a.spr"}, "option -f needs WxH, W a multiple of 8, not '1048584x8'"},
        {{"-f", "8x8", "--columns", "0", "a.spr"}, "the columns must be a whole number from 1, not '0'"},
        {{"--columns", "2", "a.spr"}, "--columns needs -f or --shifts"},
        {{"--interleave", "--mask", "a.msk", "a.spr"}, "a sprite with its mask inside (--interleave) takes no --mask"},
        {{"--shifts", "1", "a.spr"}, "the shifted copies of a frame must be 2, 4 or 8, not '1'"},
        {{"--shifts", "6", "a.spr"}, "the shifted copies of a frame must be 2, 4 or 8, not '6'"},
        {{"--shifts", "16", "a.spr"}, "the shifted copies of a frame must be 2, 4 or 8, not '16'"},
        {{"--shifts", "04", "a.spr"}, "the shifted copies of a frame must be 2, 4 or 8, not '04'"},
        {{"--shifts=", "a.spr"}, "the shifted copies of a frame must be 2, 4 or 8, not ''"},
        {{"a.spr", "--shifts"}, "option '--shifts' needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        TempDir dir;
        // 6 bytes are a complete 8 x 1 sprite (2 + 4 * 1 * 1), so a refusal has to come from the
        // arguments and not from the file.
        write_file(dir.file("a.spr"), sprite_of_length(1, 1, 6));
        std::vector<std::string> args;
        for (const std::string& a : c.args) {
            // Just the exact argument "a.spr" becomes a path in the temporary directory; options
            // and their values pass unchanged. b.spr is not created, and the expected message is
            // about the number of sprites, not about a missing file.
            args.push_back(a == "a.spr" ? dir.file(a) : a);
        }
        const PreviewRun r = preview(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("quadrelle-preview: ") + c.error + "\nTry 'quadrelle-preview --help'.\n");
        // A usage error must leave nothing behind, so the sprite is still the one file there.
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"a.spr"});
    }
}

TEST(PreviewCommandLine, TheLargestScaleIsTaken) {
    TempDir dir;
    write_file(dir.file("a.spr"), sprite_of_length(1, 1, 6));
    const PreviewRun r = preview({"-s", "64", dir.file("a.spr")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The sprite is 8 pixels wide, so the largest scale gives 8 * 64 = 512. Its neighbour 65 is
    // among the refused values above.
    EXPECT_EQ(get_u32(read_file(dir.file("a-preview.bmp")), bmp_field::width), 8u * 64);
}

TEST(PreviewCommandLine, DashWritesThePictureToStandardOutput) {
    TempDir dir;
    write_file(dir.file("a.spr"), sprite_of_length(1, 1, 6));
    const PreviewRun r = preview({"-o", "-", dir.file("a.spr")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A second run without -o writes the same picture to a file, to compare the captured bytes
    // with. It has to come after the first run, whose output must not depend on a file being
    // there.
    ASSERT_TRUE(preview({dir.file("a.spr")}).status == 0);
    const Bytes file = read_file(dir.file("a-preview.bmp"));
    // The string is built from the whole range of bytes, so the zero bytes of the picture take
    // part in the comparison and do not end it.
    EXPECT_EQ(r.out, std::string(file.begin(), file.end()));
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"a-preview.bmp", "a.spr"}));
}

TEST(PreviewCommandLine, HelpAndVersion) {
    const PreviewRun help = preview({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with a start of 0 can match at the very beginning alone, so this checks that the help
    // starts with its usage line.
    EXPECT_EQ(help.out.rfind("Usage: quadrelle-preview [options] SPRITE\n", 0), 0u);
    // The file does not record its layout: the help says so.
    EXPECT_TRUE(
        help.out.ends_with("\nThe layout must be the one the sprite was made with (quadrelle's MODE): the\n"
                           "file does not record it, and another layout shows garbage without an error.\n"))
        << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // Lines of up to 79 characters fit a terminal of 80 columns without wrapping.
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_EQ(preview({"-h"}).out, help.out);
    EXPECT_EQ(preview({"--version"}).out, std::string("quadrelle-preview ") + quadrelle_version + "\n");
}

// A file of `frames` stored frames of line_bytes x 8 by 1 pixels, frame f's
// every byte f + 1 but for the size bytes: pixel codes that differ from frame
// to frame, and from the black of a place with no frame.
Bytes frames_of(std::uint8_t line_bytes, unsigned frames) {
    Bytes file;
    for (unsigned f = 0; f < frames; ++f) {
        file.push_back(line_bytes);
        file.push_back(1);
        // A line of 8 * line_bytes pixels takes 4 * line_bytes bytes, so a stored frame is 2 + 4 *
        // line_bytes long: 6 for one line byte, 10 for two. The fill wraps to 0 at frame 255, so
        // sheets that long suit tests of the size, not of the pixels.
        file.insert(file.end(), 4 * line_bytes, static_cast<std::uint8_t>(f + 1));
    }
    return file;
}

TEST(PreviewCommandLine, FilesThatAreNoSpriteAreErrors) {
    Bytes odd = sprite_of_length(1, 1, 11);
    // Several cases share this message, as with two copies the length has to divide by twice the
    // stored frame.
    const char* const two_copies =
        "has a length that is no whole number of frames with 2 shifted copies each (a sheet stored with --dedup needs "
        "--table)";
    // With -f 8x1 and two shifts a stored copy is 16 x 1, or 10 bytes, and a frame takes 20. Three
    // copies make 30 bytes and four unshifted frames 24, and neither divides by 20. With the mask
    // inside a copy is 2 + 2 * 8 = 18 bytes, and three of them are no multiple of 36. The last
    // case does halve, 30 into 15 and 15, but the 13 bytes left after the size bytes are no
    // multiple of 4.
    const struct {
        const char* name;
        std::optional<Bytes> file;  // none: no file at all
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"cut.spr",
         sprite_of_length(2, 2, 17),
         {},
         "has a length that no sprite size gives: cut short, or not a sprite"},
        {"empty.spr", Bytes{2, 2}, {}, "holds the two size bytes and no picture"},
        {"one.spr", Bytes{2}, {}, "is shorter than the two size bytes of a sprite"},
        {"missing.spr", std::nullopt, {}, "cannot be read"},
        // Each byte of an interleaved sprite has its mask byte: an odd length
        // is none, though its first 6 bytes' worth would make an 8 x 1 sprite.
        {"odd.spr", odd, {"--interleave"}, "has a length that is no whole number of sprites with their masks inside"},
        {"frames.spr",
         sprite_of_length(1, 1, 6 * 3),
         {"-f", "16x1"},
         "has a length that is no whole number of frames of that size (a sheet stored with --dedup needs --table)"},
        // With --shifts the stored frames are a byte column wider, and each
        // frame is stored that many times.
        {"three-copies.spr", frames_of(2, 3), {"-f", "8x1", "--shifts", "2"}, two_copies},
        {"unshifted.spr", frames_of(1, 4), {"-f", "8x1", "--shifts", "2"}, two_copies},
        {"interleaved.spr", sprite_of_length(2, 1, 3 * 18), {"-f", "8x1", "--shifts", "2", "--interleave"}, two_copies},
        // Without -f: the size bytes do not fit, and the length is no two copies.
        {"odd-copies.spr", sprite_of_length(2, 1, 31), {"--shifts", "2"}, two_copies},
        // A file that holds a sprite's size bytes, but not each copy's.
        {"one-header.spr", Bytes{2, 2}, {"--shifts", "2"}, two_copies},
        {"cut-copies.spr",
         sprite_of_length(2, 1, 30),
         {"--shifts", "2"},
         "has a length that no sprite size gives: cut short, or not a sprite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The case without contents writes nothing, so the previewer meets a path that does not
        // exist and the directory stays empty.
        if (c.file) {
            write_file(dir.file(c.name), *c.file);
        }
        std::vector<std::string> args = c.options;
        args.push_back(dir.file(c.name));
        const PreviewRun r = preview(args);
        // A file that cannot be used ends with status 1, unlike the 2 of a usage error. The
        // message names the file by the path it was given.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "quadrelle-preview: " + dir.file(c.name) + ": " + c.message + "\n");
        EXPECT_EQ(list_tree(dir.path), c.file ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    }
}

// A file of `frames` sprites of 8 x 1, frame f's every byte f + 1 but for
// the size bytes: pixel codes that differ from frame to frame, and from the
// black of a place with no frame.
Bytes frames_of_8x1(unsigned frames) { return frames_of(1, frames); }

TEST(PreviewSheet, FramesStandColumnsToARowInAsManyRowsAsTheyNeed) {
    // A row is as wide as the smaller of the frames and the columns, and the rows are the frames
    // divided by the columns, rounded up. 8 frames in 3 columns make 3 x 3 with one empty cell,
    // while 2 frames in 3 columns make a picture just 2 frames wide. Without --columns all frames
    // stand in one row.
    const struct {
        unsigned frames;
        std::vector<std::string> columns;
        std::uint32_t across, down;
    } cases[] = {
        {8, {"--columns", "3"}, 3, 3},                                 // a last row of 2
        {9, {"--columns", "3"}, 3, 3}, {2, {"--columns", "3"}, 2, 1},  // fewer frames than a row
        {7, {"--columns", "1"}, 1, 7}, {5, {}, 5, 1},                  // one row
    };
    const auto palette = pixel_code_palette();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + ::testing::PrintToString(c.columns));
        TempDir dir;
        write_file(dir.file("sheet.spr"), frames_of_8x1(c.frames));
        std::vector<std::string> args{"-f", "8x1", "-o", dir.file("out.bmp"), dir.file("sheet.spr")};
        // The column options go in front of the others. An empty list inserts nothing, which
        // leaves the run without --columns.
        args.insert(args.begin(), c.columns.begin(), c.columns.end());
        const PreviewRun r = preview(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "quadrelle-preview: wrote " + dir.file("out.bmp") + ", " + std::to_string(8 * c.across) +
                             " x " + std::to_string(c.down) + " pixels\n");
        const Bytes bmp = read_file(dir.file("out.bmp"));
        ASSERT_EQ(get_u32(bmp, bmp_field::width), 8 * c.across);
        ASSERT_EQ(get_u32(bmp, bmp_field::height), c.down);
        for (std::uint32_t y = 0; y < c.down; ++y) {
            for (std::uint32_t x = 0; x < 8 * c.across; ++x) {
                // The cells no frame fills are pink, which is no screen colour.
                const unsigned f = y * c.across + x / 8;
                const std::uint8_t byte = static_cast<std::uint8_t>(f + 1);
                const std::uint8_t code = x % 2 == 0 ? left_pixel_code(byte) : right_pixel_code(byte);
                // Frames are one line high, so y is the row of the sheet. With 8 frames in 3
                // columns, pixel 23, 2 falls in cell 2 * 3 + 2 = 8, which is past the last frame,
                // 7, and so has to be pink.
                ASSERT_TRUE(same(bmp4_pixel(bmp, x, y), f < c.frames ? palette[code] : PaletteColor{255, 128, 192}))
                    << x << ", " << y;
            }
        }
    }
}

// Each pixel of a sheet of 16 x 1 stored frames: the byte of frame f is f + 1.
void expect_frames_of_16x1(const Bytes& bmp, unsigned frames, std::uint32_t across, std::uint32_t down) {
    const auto palette = pixel_code_palette();
    // A failed ASSERT returns from this helper and not from its caller, so these size checks guard
    // the pixel loop below but do not stop the test that called it.
    ASSERT_EQ(get_u32(bmp, bmp_field::width), 16 * across);
    ASSERT_EQ(get_u32(bmp, bmp_field::height), down);
    for (std::uint32_t y = 0; y < down; ++y) {
        for (std::uint32_t x = 0; x < 16 * across; ++x) {
            // The cells no frame fills are pink, which is no screen colour.
            const unsigned f = y * across + x / 16;
            // With 3 cells to a row, pixel 40, 1 lies in cell 1 * 3 + 2 = 5, whose bytes are 6.
            // The left and right codes of that byte then give the colours of the even and the odd
            // pixels.
            const std::uint8_t byte = static_cast<std::uint8_t>(f + 1);
            const std::uint8_t code = x % 2 == 0 ? left_pixel_code(byte) : right_pixel_code(byte);
            ASSERT_TRUE(same(bmp4_pixel(bmp, x, y), f < frames ? palette[code] : PaletteColor{255, 128, 192}))
                << x << ", " << y;
        }
    }
}

TEST(PreviewSheet, ShiftedCopiesStandAFrameToARowUnlessColumnsSayOtherwise) {
    // Two frames of 8 x 1 in 4 copies of 16 x 1: frame 0's copies, then frame 1's.
    const struct {
        std::vector<std::string> options;
        std::uint32_t across, down;
    } cases[] = {
        {{"-f", "8x1", "--shifts", "4"}, 4, 2},
        {{"--shifts", "4"}, 4, 2},  // the size bytes give 16 x 1
        {{"-f", "8x1", "--shifts", "4", "--columns", "8"}, 8, 1},
        {{"-f", "8x1", "--shifts", "4", "--columns", "3"}, 3, 3},
        {{"--shifts", "4", "--columns", "1"}, 1, 8},
        {{"-f", "8x1", "--shifts", "2"}, 2, 4},  // the same file as four frames of 2 copies
        {{"-f", "8x1", "--shifts", "8"}, 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        TempDir dir;
        // Eight stored frames of 16 x 1 serve all the cases. The file does not say how many copies
        // a frame has, so --shifts alone decides whether they are read as two frames of 4, four of
        // 2 or one of 8. The value of -f is the frame before shifting, 8 pixels narrower than what
        // is stored.
        write_file(dir.file("sheet.spr"), frames_of(2, 8));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", dir.file("out.bmp"), dir.file("sheet.spr")});
        const PreviewRun r = preview(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "quadrelle-preview: wrote " + dir.file("out.bmp") + ", " + std::to_string(16 * c.across) +
                             " x " + std::to_string(c.down) + " pixels\n");
        expect_frames_of_16x1(read_file(dir.file("out.bmp")), 8, c.across, c.down);
    }
}

TEST(PreviewSheet, APictureBeyondTheLargestIsRefusedWithItsSize) {
    // The cases stand on both sides of the limit: 2048 frames of 8 pixels make exactly 16384, one
    // more makes 16392. The same 2049 frames fit again in 2048 columns, with one frame on the
    // second row. The sprite of 256 lines has a size byte of 0, so the limit is applied to the
    // recovered height, 256 * 64 = 16384. The 264 pixels are 33 line bytes: 62 times that is
    // 16368, 63 times is 16632.
    const struct {
        const char* name;
        Bytes sprite;
        std::vector<std::string> options;
        std::uint64_t width, height;
        bool written;
    } cases[] = {
        {"a row of 16384", frames_of_8x1(2048), {"-f", "8x1"}, 16384, 1, true},
        {"a row of 16392", frames_of_8x1(2049), {"-f", "8x1"}, 16392, 1, false},
        {"two rows", frames_of_8x1(2049), {"-f", "8x1", "--columns", "2048"}, 16384, 2, true},
        {"256 lines enlarged 64 times", sprite_of_length(1, 0, 2 + 4 * 256), {"-s", "64"}, 512, 16384, true},
        {"a column of 16384", frames_of_8x1(16384), {"-f", "8x1", "--columns", "1"}, 8, 16384, true},
        {"a column of 16385", frames_of_8x1(16385), {"-f", "8x1", "--columns", "1"}, 8, 16385, false},
        {"264 pixels enlarged 62 times", sprite_of_length(33, 1, 2 + 4 * 33), {"-s", "62"}, 16368, 62, true},
        {"264 pixels enlarged 63 times", sprite_of_length(33, 1, 2 + 4 * 33), {"-s", "63"}, 16632, 63, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.file("a.spr"), c.sprite);
        std::vector<std::string> args = c.options;
        args.push_back(dir.file("a.spr"));
        const PreviewRun r = preview(args);
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels";
        if (c.written) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.out.ends_with(", " + size + "\n")) << r.out;
            EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"a-preview.bmp", "a.spr"}));
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            // The 268435456 pixels in the message are 16384 * 16384, so a picture within the limit
            // on both sides is also within the total.
            EXPECT_TRUE(r.err.ends_with("quadrelle-preview: " + dir.file("a.spr") + ": the picture would be " + size +
                                        "; the largest written is 16384 pixels a side and 268435456 in all (a "
                                        "smaller -s, or other --columns, may fit)\n"))
                << r.err;
            // The refusal must come before the output is created, so no empty or partial bitmap
            // may be left.
            EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"a.spr"});
        }
    }
}

TEST(PreviewCommandLine, AStandardOutputThatCannotBeWrittenEndsWithStatusOne) {
    // The picture file is written all the same; the line naming it is lost.
    for (const char* redirect : {">/dev/full", ">&-"}) {
        SCOPED_TRACE(redirect);
        TempDir dir;
        write_file(dir.file("a.spr"), sprite_of_length(1, 1, 6));
        // The shell redirects its own output with exec before it starts the previewer, which
        // inherits it. On Linux, writes to /dev/full fail as if the disk were full, while >&-
        // leaves the program with no standard output at all.
        const std::string wrapper = std::string("exec ") + redirect + "; ";
        const ProcessResult r = run_quadrelle(dir.path, {"a.spr"}, "", wrapper, QUADRELLE_PREVIEW_EXE);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quadrelle-preview: cannot write to standard output\n");
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"a-preview.bmp", "a.spr"}));
        // Help and version have no other result than their text, so losing it must show in the
        // status too.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"--version"}}) {
            EXPECT_EQ(run_quadrelle(dir.path, args, "", wrapper, QUADRELLE_PREVIEW_EXE).status, 1) << args[0];
        }
        // With -o - the picture itself is what gets lost, so the message differs from the one for
        // the lost line of report.
        const ProcessResult piped = run_quadrelle(dir.path, {"-o", "-", "a.spr"}, "", wrapper, QUADRELLE_PREVIEW_EXE);
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.err, "quadrelle-preview: cannot write the picture to standard output\n");
    }
}

TEST(PreviewCommandLine, NamesThePreviewBesideTheSprite) {
    TempDir dir;
    write_file(dir.file("a.b.spr"), sprite_of_length(1, 1, 6));
    write_file(dir.file("raw"), sprite_of_length(1, 1, 6));
    EXPECT_EQ(preview({dir.file("a.b.spr")}).status, 0);
    EXPECT_EQ(preview({"--", dir.file("raw")}).status, 0);
    // Only the last extension is replaced: a.b.spr gives a.b-preview.bmp. A name without one, raw,
    // gets the ending added. The expected lists are in byte order, where '-' comes before '.'.
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"a.b-preview.bmp", "a.b.spr", "raw", "raw-preview.bmp"}));
}

TEST(PreviewCommandLine, RefusesToWriteOverTheSpriteItReads) {
    TempDir dir;
    const Bytes sprite = sprite_of_length(1, 1, 6);
    write_file(dir.file("a.spr"), sprite);
    // The hard link is a second name of the same file, and no comparison of paths could tell. The
    // symbolic link's target is relative to the directory the link stands in. With the /./
    // spelling they make three ways to reach the sprite under another name.
    ASSERT_EQ(link(dir.file("a.spr").c_str(), dir.file("hard.bmp").c_str()), 0);
    ASSERT_EQ(symlink("a.spr", dir.file("soft.bmp").c_str()), 0);
    for (const std::string& output :
         {dir.file("a.spr"), dir.path + "/./a.spr", dir.file("hard.bmp"), dir.file("soft.bmp")}) {
        const PreviewRun r = preview({"-o", output, dir.file("a.spr")});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(r.err, "quadrelle-preview: " + dir.file("a.spr") +
                             ": is the file to write the preview to; choose another with -o\n")
            << output;
        // The status and the message are not enough: the sprite must still hold its bytes, so the
        // refusal has to come before the output is opened for writing.
        EXPECT_EQ(read_file(dir.file("a.spr")), sprite) << output;
    }
    // Another file of the same contents is no obstacle.
    write_file(dir.file("copy.bmp"), sprite);
    // This run replaces copy.bmp. It shows that the test is for the same file and not for equal
    // contents.
    EXPECT_EQ(preview({"-o", dir.file("copy.bmp"), dir.file("a.spr")}).status, 0);
}

// A sheet whose every row is one frame's shifted copies, (W + 8) x H each,
// converted as frames of that size: the file the converter's --shifts
// writes, in its order, frame 0 copy 0, frame 0 copy 1, ... The preview
// shows the sheet itself, pixel for pixel, with or without -f, in both
// layouts, with the mask apart or inside.
TEST(PreviewSheet, ShowsEveryShiftedCopyOfEveryFrame) {
    // Where the mask goes: nowhere, in a .msk file handed over with --mask, or between the
    // sprite's bytes with --interleave.
    enum class Mask { none, apart, inside };
    // With frame_option false the previewer gets no -f and must take the stored size, already 8
    // pixels wider, from the size bytes of the copies.
    const struct {
        std::uint32_t width, height;  // the frame as cut, W x H
        unsigned shifts, frames;
        const char* mode;
        Mask mask;
        bool frame_option;
    } cases[] = {
        {8, 2, 2, 1, "0", Mask::none, true},    {8, 3, 4, 2, "1", Mask::apart, true},
        {16, 2, 8, 2, "0", Mask::inside, true}, {8, 1, 4, 3, "1", Mask::inside, false},
        {24, 2, 2, 2, "0", Mask::apart, false}, {16, 4, 4, 2, "1", Mask::none, false},
    };
    const PaletteColor pink{255, 128, 192};
    unsigned seed = 7;
    for (const auto& c : cases) {
        const std::string stored = std::to_string(c.width + 8) + "x" + std::to_string(c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.shifts) +
                     " copies of " + stored + ", " + std::to_string(c.frames) + " frames, mode " + c.mode + ", mask " +
                     std::to_string(static_cast<int>(c.mask)) + (c.frame_option ? ", -f" : ""));
        // The first case has 2 copies of 8 + 8 pixels side by side and one frame down, so its
        // sheet is 32 x 2.
        const std::uint32_t width = c.shifts * (c.width + 8), height = c.frames * c.height;
        std::mt19937 random(seed++);
        Bytes rows(width / 2 * height);
        for (std::uint8_t& b : rows) {
            b = static_cast<std::uint8_t>(random() % 15 << 4 | random() % 15);  // screen colours 0 to 14
        }
        TempDir dir;
        write_file(dir.file("pic.bmp"), make_bmp4(width, height, rows));
        // The converter gets the stored size as a plain frame and no --shifts. It therefore cuts
        // the sheet as it is and shifts nothing itself, which is why the sheet is also the picture
        // to expect.
        std::vector<std::string> convert{"-f", stored};
        std::vector<std::string> view{"--shifts", std::to_string(c.shifts), "-m", c.mode, "-o", dir.file("view.bmp")};
        if (c.frame_option) {
            view.insert(view.end(), {"-f", std::to_string(c.width) + "x" + std::to_string(c.height)});
        }
        if (c.mask != Mask::none) {
            // Both forms of the mask need a see-through colour, here index 0. The options after
            // this decide whether the mask ends up apart or inside.
            convert.insert(convert.end(), {"-t", "0"});
        }
        if (c.mask == Mask::apart) {
            view.insert(view.end(), {"--mask", dir.file("pic.msk")});
        }
        if (c.mask == Mask::inside) {
            convert.push_back("--interleave");
            view.push_back("--interleave");
        }
        convert.insert(convert.end(), {dir.file("pic.bmp"), c.mode});
        view.push_back(dir.file("pic.spr"));
        ASSERT_EQ(run_in_process(convert).status, 0);
        const PreviewRun r = preview(view);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const Bytes bmp = read_file(dir.file("view.bmp"));
        ASSERT_EQ(get_u32(bmp, bmp_field::width), width);
        ASSERT_EQ(get_u32(bmp, bmp_field::height), height);
        const auto palette = screen_palette();
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint8_t pair = rows[y * (width / 2) + x / 2];
                const std::uint8_t index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
                // With a mask, index 0 is see-through and shows as pink; without one it keeps its
                // own screen colour. In a sheet 32 wide, pixel 17, 1 is read from byte 1 * 16 + 8
                // = 24, low half.
                const PaletteColor expected = c.mask != Mask::none && index == 0 ? pink : palette[index];
                ASSERT_TRUE(same(bmp4_pixel(bmp, x, y), expected)) << x << ", " << y;
            }
        }
    }
}

TEST(PreviewCommandLine, ShiftedCopiesOfAWrappedSizeAreRecoveredFromTheLength) {
    // Two copies of 16 x 256: the size bytes say 2 and 0, which no copy has.
    TempDir dir;
    Bytes copies = sprite_of_length(2, 0, 2 * (2 + 4 * 2 * 256));
    // A copy is 2 + 4 * 2 * 256 = 2050 bytes, so the second one's size bytes stand at offset 2050.
    // Its height byte is already 0 from the fill, the wrapped 256.
    copies.at(2 + 4 * 2 * 256) = 2;
    write_file(dir.file("tall.spr"), copies);
    const PreviewRun r = preview({"--shifts", "2", dir.file("tall.spr")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quadrelle-preview: " + dir.file("tall.spr") +
                         ": the size bytes say 16 x 0; the length gives 16 x 256\n");
    const Bytes bmp = read_file(dir.file("tall-preview.bmp"));
    // The two copies stand side by side, 2 * 16 pixels, and the recovered height is the picture's.
    EXPECT_EQ(get_u32(bmp, bmp_field::width), 32u);
    EXPECT_EQ(get_u32(bmp, bmp_field::height), 256u);
}

TEST(PreviewCommandLine, RecoversAWrappedSizeAndSaysSo) {
    TempDir dir;
    // 2048 pixels are 256 line bytes, stored as 0. The length, 2 + 4 * 256 * 1 = 1026, leaves one
    // size that fits.
    write_file(dir.file("wide.bmp"), make_bmp4(2048, 1, filled_rows(2048, 1, 0x12)));
    ASSERT_EQ(run_in_process({dir.file("wide.bmp")}).status, 0);
    const PreviewRun r = preview({dir.file("wide.spr")});
    EXPECT_EQ(r.status, 0);
    // The notice goes to the error stream although the run succeeds, so a picture sent to standard
    // output would not be mixed with it.
    EXPECT_NE(r.err.find("the size bytes say 0 x 1; the length gives 2048 x 1"), std::string::npos) << r.err;
    EXPECT_EQ(get_u32(read_file(dir.file("wide-preview.bmp")), bmp_field::width), 2048u);
}

}  // namespace

namespace {

// A sheet of four 16 x 16 frames, the third the first again: frame f has
// palette index f + 1 where its pattern is set, 0 (the see-through one of
// these runs) elsewhere.
Bytes repeated_sheet() {
    Bytes rows(64 / 2 * 16);
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            const std::uint32_t f = x / 16, u = x % 16;
            // Frame 2 takes over pattern and colour of frame 0, so the two are equal byte for byte
            // and --dedup can store them once. Pixel 38, 5 is u = 6 in frame 2: drawn is 0, the
            // square covers it, and its index is 1 as in frame 0.
            const std::uint32_t drawn = f == 2 ? 0 : f;
            const bool set = drawn == 0   ? (u >= 4 && u < 12 && y >= 4 && y < 12)
                             : drawn == 1 ? (u == 7 || y == 7)
                                          : (u + y) % 5 == 0;
            const std::uint8_t index = set ? static_cast<std::uint8_t>(drawn + 1) : 0;
            // The halves are joined by OR, which relies on the rows starting as zeros and on each
            // pixel being visited once.
            rows[y * 32 + x / 2] |= x % 2 == 0 ? static_cast<std::uint8_t>(index << 4) : index;
        }
    }
    return make_bmp4(64, 16, rows);
}

// Runs the built previewer in dir, so the tests can give bare file names and find those same names
// in its messages.
ProcessResult run_previewer(const std::string& dir, const std::vector<std::string>& args) {
    return run_quadrelle(dir, args, "", "", QUADRELLE_PREVIEW_EXE);
}

}  // namespace

TEST(PreviewTable, ADedupSheetThroughItsTableShowsEveryFrameAndCopyInPlace) {
    // The same sheet converted with and without --dedup: shown through the
    // frame table of either listing, the sheet whose repeats were stored
    // once is the picture of the one that stores them all, with its mask
    // as a file or inside, with shifted copies or without.
    const struct {
        const char* name;
        std::vector<std::string> options;  // the converter's, but --dedup
        std::vector<std::string> preview;  // the previewer's, but the mask and the table
        bool interleave;
    } cases[] = {
        {"frames, a mask file", {"-f", "16x16", "-t", "0"}, {"-f", "16x16", "--columns", "3"}, false},
        {"shifted copies, a mask file",
         {"-f", "16x16", "-t", "0", "--shifts", "4"},
         {"-f", "16x16", "--shifts", "4"},
         false},
        {"shifted copies, the mask inside",
         {"-f", "16x16", "-t", "0", "--shifts", "2", "--interleave"},
         {"-f", "16x16", "--shifts", "2", "--interleave"},
         true},
    };
    for (const auto& c : cases) {
        // --asm writes d.inc and --c writes d.h, and the frame table has to be read from either.
        for (const char* listing : {"d.inc", "d.h"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + listing);
            TempDir dir;
            write_file(dir.file("all.bmp"), repeated_sheet());
            write_file(dir.file("d.bmp"), repeated_sheet());
            std::vector<std::string> all = c.options, dedup = c.options;
            all.push_back("all.bmp");
            dedup.insert(dedup.end(), {"--dedup", "--asm", "--c", "d.bmp"});
            ASSERT_EQ(run_quadrelle(dir.path, all).status, 0);
            const ProcessResult stored = run_quadrelle(dir.path, dedup);
            ASSERT_EQ(stored.status, 0) << stored.out;
            // This guards the comparison further down: if --dedup had stored everything, the two
            // previews would agree without the table being put to use.
            ASSERT_LT(read_file(dir.file("d.spr")).size(), read_file(dir.file("all.spr")).size());

            std::vector<std::string> whole = c.preview, through = c.preview;
            if (!c.interleave) {
                whole.insert(whole.end(), {"--mask", "all.msk"});
                through.insert(through.end(), {"--mask", "d.msk"});
            }
            // The previews go over the source bitmaps, which is fine at this point, as both
            // conversions are done.
            whole.insert(whole.end(), {"-o", "all.bmp", "all.spr"});
            through.insert(through.end(), {"--table", listing, "-o", "d.bmp", "d.spr"});
            ASSERT_EQ(run_previewer(dir.path, whole).status, 0);
            const ProcessResult r = run_previewer(dir.path, through);
            ASSERT_EQ(r.status, 0) << r.err;
            // Both sheets are shown with the same options, so the whole files are compared, empty
            // cells included: with 3 columns the four frames fill two rows and leave two cells
            // pink.
            EXPECT_EQ(read_file(dir.file("d.bmp")), read_file(dir.file("all.bmp")));
        }
    }
}

TEST(PreviewTable, ATableThatIsNotTheSpritesIsAnError) {
    TempDir dir;
    write_file(dir.file("d.bmp"), repeated_sheet());
    // A 16 x 16 frame is 2 + 4 * 2 * 16 = 130 bytes. The third frame repeats the first, so the
    // sheet stores three, and the second one stands at offset 130.
    ASSERT_EQ(run_quadrelle(dir.path, {"-f", "16x16", "--dedup", "--asm", "d.bmp"}).status, 0);
    write_file(dir.file("note.txt"), Bytes{'n', 'o', ' ', 't', 'a', 'b', 'l', 'e', '\n'});
    // 65000 is 500 * 130, a multiple of the frame's size, so it is refused for lying beyond the
    // end of the sprite and not for falling inside a frame.
    const std::string far_table = "x_FRAME_TABLE:\n    DW 0, 65000\nx_SPRITE:\n";
    write_file(dir.file("far.inc"), Bytes(far_table.begin(), far_table.end()));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-f", "16x16", "--table", "none.inc", "d.spr"}, "quadrelle-preview: none.inc: cannot be read\n"},
        {{"-f", "16x16", "--table", "note.txt", "d.spr"},
         "quadrelle-preview: note.txt: holds no frame table (quadrelle --asm or --c writes one)\n"},
        {{"-f", "16x16", "--table", "far.inc", "d.spr"},
         "quadrelle-preview: far.inc: the frame table's offset 65000 is no stored frame of d.spr\n"},
        // The sprite read as of other frames than its table's.
        {{"-f", "16x16", "--shifts", "4", "--table", "d.inc", "d.spr"},
         "quadrelle-preview: d.inc: the frame table's offset 130 is no stored frame of d.spr\n"},
        {{"-f", "16x16", "--shifts", "8", "--table", "d.inc", "d.spr"},
         "quadrelle-preview: d.spr: has a length that is no whole number of frames with 8 shifted copies each (a "
         "sheet stored with --dedup needs --table)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProcessResult r = run_previewer(dir.path, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        // Whichever file is at fault, no picture may be left under the default name.
        EXPECT_FALSE(std::filesystem::exists(dir.file("d-preview.bmp")));
    }
}
