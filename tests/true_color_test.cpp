// 16-, 24- and 32-bit bitmaps: every way the format stores a pixel (BI_RGB,
// colour masks inside the info header or after it, an alpha mask), either
// row order, through the whole conversion; the colours section, --strict
// and -t on pictures whose pixels are colours, through the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "bitmap_fixture.h"
#include "color_census.h"
#include "count_palette_use.h"
#include "convert_file.h"
#include "palette_match.h"
#include "process.h"

namespace {

// The width is a multiple of 8, so width / 2 and width / 8 divide exactly in the row and mask
// arithmetic below.
constexpr std::uint32_t width = 16, height = 3;

// Each screen colour, one off the levels that is still matched (172, dark),
// and one that becomes black (a mix of levels), with alphas of 0 to 255.
std::vector<Rgba> test_pixels() {
    std::vector<Rgba> pixels;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        // Steps of 7 put colours that are not neighbours in the table side by side, and i / width
        // shifts the pattern by one more on each row. The alphas fall on both sides of 128: pixel
        // 3 has 111, pixel 4 has 148.
        const ScreenColorInfo& c = screen_colors[(i * 7 + i / width) % screen_colors.size()];
        pixels.push_back({c.red, c.green, c.blue, static_cast<std::uint8_t>(i * 37 % 256)});
    }
    // These replace two pixels of the pattern. Their alphas, 200 and 255, stay at 128 or more
    // through each alpha mask in `forms`, so both remain opaque in the alpha test.
    pixels[5] = {172, 0, 172, 200};
    pixels[20] = {255, 177, 0, 255};
    return pixels;
}

Bytes bytes_of(const ByteBuffer& buffer) { return Bytes(buffer.data.get(), buffer.data.get() + buffer.size); }

// The sprite the pixels give, through a 4-bit bitmap of their screen
// colours, each read back through `form`'s masks first; with `see_through`,
// those pixels have no bits.
Bytes expected_sprite(const TrueColorForm& form, const std::vector<Rgba>& pixels,
                      const std::function<bool(const Rgba&)>& see_through = nullptr) {
    // BI_RGB at 24 and 32 bits stores whole bytes, so those pixels are compared as they are. The
    // others lose precision in the file: 172 in 5 bits comes back as 173, and the expected colour
    // has to be chosen from that value.
    const bool masked = form.compression != 0 || form.bits == 16;
    const std::uint32_t red = form.compression != 0 ? form.red : form.bits == 16 ? 0x7C00 : 0xFF0000;
    const std::uint32_t green = form.compression != 0 ? form.green : form.bits == 16 ? 0x03E0 : 0xFF00;
    const std::uint32_t blue = form.compression != 0 ? form.blue : form.bits == 16 ? 0x001F : 0xFF;
    Bytes rows(width / 2 * height, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Rgba& p = pixels[i];
        const std::uint8_t r = masked ? through_mask(p.red, red) : p.red;
        const std::uint8_t g = masked ? through_mask(p.green, green) : p.green;
        const std::uint8_t b = masked ? through_mask(p.blue, blue) : p.blue;
        // A see-through pixel gets index 0, which sets no bits in the sprite.
        // classify_palette_entry takes blue first, the order of a bitmap's palette bytes.
        const unsigned index = see_through && see_through(p) ? 0 : classify_palette_entry(b, g, r);
        // `i` can run on across rows because the width is even: each row is exactly width / 2
        // bytes, with no padding, as make_bmp4 expects. The left pixel of a pair goes in the high
        // four bits.
        rows[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? index << 4 : index);
    }
    return bytes_of(convert_file(image_of(make_bmp4(width, height, rows))).picture.sprite_file);
}

const TrueColorForm forms[] = {
    {"24 bits", 24, 0, 40},
    {"24 bits, top-down", 24, 0, 40, 0, 0, 0, 0, true},
    {"24 bits, V5 header holding masks BI_RGB ignores", 24, 0, 124, 0xFF, 0xFF00, 0xFF0000, 0},
    {"32 bits, the fourth byte unused", 32, 0, 40},
    {"32 bits, top-down", 32, 0, 124, 0, 0, 0, 0, true},
    {"16 bits X1R5G5B5", 16, 0, 40},
    {"16 bits X1R5G5B5, top-down", 16, 0, 40, 0, 0, 0, 0, true},
    {"16 bits R5G6B5, masks after a 40-byte header", 16, 3, 40, 0xF800, 0x07E0, 0x001F},
    {"16 bits X4R4G4B4 in a V5 header", 16, 3, 124, 0x0F00, 0x00F0, 0x000F},
    {"16 bits A1R5G5B5, alpha bit fields after a 40-byte header", 16, 6, 40, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {"16 bits, 3-bit red, no green, 10-bit blue, 52-byte header", 16, 3, 52, 0x0007, 0, 0xFFC0},
    {"32 bits, masks after a 40-byte header, red in the low byte", 32, 3, 40, 0x000000FF, 0x0000FF00, 0x00FF0000},
    {"32 bits A8R8G8B8, V4 header", 32, 3, 108, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {"32 bits, alpha bit fields, 10-bit channels", 32, 6, 40, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
    {"32 bits, 56-byte header with its alpha mask, top-down", 32, 3, 56, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF,
     true},
};

TEST(TrueColor, EveryFormGivesThePlanesOfItsPixelsScreenColours) {
    const std::vector<Rgba> pixels = test_pixels();
    for (const TrueColorForm& form : forms) {
        const Conversion conversion = convert_file(image_of(make_true_color_bmp(form, width, height, pixels)));
        ASSERT_TRUE(converted(conversion)) << form.name;
        EXPECT_EQ(bytes_of(conversion.picture.sprite_file), expected_sprite(form, pixels)) << form.name;
        // A true-colour picture reports the colours it uses in place of a palette, so exactly one
        // of the two is set.
        ASSERT_TRUE(conversion.picture.colors.has_value()) << form.name;
        EXPECT_FALSE(conversion.picture.palette.has_value()) << form.name;
    }
}

TEST(TrueColor, AlphaBelow128IsSeeThroughWhereTheFileHasAnAlphaMask) {
    const std::vector<Rgba> pixels = test_pixels();
    ConversionRequest request;
    request.see_through = SeeThroughColor{std::nullopt, {}, true};
    for (const TrueColorForm& form : forms) {
        const Conversion conversion = convert_file(image_of(make_true_color_bmp(form, width, height, pixels)), request);
        if (form.alpha == 0) {
            EXPECT_EQ(conversion.picture.problem, PictureProblem::no_alpha) << form.name;
            continue;
        }
        ASSERT_TRUE(converted(conversion)) << form.name;
        const auto see_through = [&](const Rgba& p) { return through_mask(p.alpha, form.alpha) < 128; };
        EXPECT_EQ(bytes_of(conversion.picture.sprite_file), expected_sprite(form, pixels, see_through)) << form.name;
        // The mask: every bit of a see-through pixel, none of another.
        const Bytes mask = bytes_of(conversion.picture.mask_file);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::size_t y = i / width, x = i % width;
            const std::uint8_t byte = mask.at(2 + (4 * y + x % 8 / 2) * (width / 8) + x / 8);
            const std::uint8_t bits = x % 2 == 0 ? 0x47 : 0xB8;
            EXPECT_EQ(byte & bits, see_through(pixels[i]) ? bits : 0) << form.name << ", pixel " << i;
        }
    }
}

// Channels scaled to 8 bits as round(v * 255 / (2^n - 1)): a 3-bit red
// gives 0, 36, 73, 109, 146, 182, 219, 255; a mask of 0 gives 0.
TEST(TrueColor, EachChannelIsScaledFromItsMasksBits) {
    TrueColorForm form{"3-bit red, no green, 1-bit blue", 16, 3, 40, 0x0007, 0, 0x8000};
    // Only the headers and masks of this bitmap are kept; the loop overwrites all eight pixels
    // with raw values, so the test does not depend on how stored_channel rounds.
    Bytes bmp = make_true_color_bmp(form, 8, 1, std::vector<Rgba>(8));
    for (std::uint16_t v = 0; v < 8; ++v) {
        // Red counts up in the low 3 bits, blue is on for odd values, and 0x0FF0 sets bits no mask
        // covers, which must not reach a colour. For v = 3 the pixel is 0x8FF3: red 3 * 255 / 7 =
        // 109 and blue 255, the #6D00FF expected below.
        const std::uint16_t pixel = static_cast<std::uint16_t>(v | (v % 2) << 15 | 0x0FF0);
        // The single row is 8 * 2 = 16 bytes, already a multiple of 4, so the last 16 bytes of the
        // file are exactly the pixels.
        bmp[bmp.size() - 16 + 2 * v] = static_cast<std::uint8_t>(pixel);
        bmp[bmp.size() - 16 + 2 * v + 1] = static_cast<std::uint8_t>(pixel >> 8);
    }
    TempDir dir;
    write_file(dir.file("pic.bmp"), bmp);
    const ProcessResult r = run_quadrelle(dir.path, {"pic.bmp"});
    EXPECT_EQ(r.status, 0);
    // The lines come in the order the colours appear. The reds also bracket the limit for a lit
    // channel: 0x92 still becomes black, while 0xB6 counts as red and gives magenta with the blue.
    EXPECT_NE(r.out.find("---------------------------------\n"
                         "Colours in the picture: 8\n"
                         "#000000 became black; pixels: 1\n"
                         "#2400FF became blue; pixels: 1\n"
                         "#490000 became black; pixels: 1\n"
                         "#6D00FF became blue; pixels: 1\n"
                         "#920000 became black; pixels: 1\n"
                         "#B600FF became magenta; pixels: 1\n"
                         "#DB0000 became red; pixels: 1\n"
                         "#FF00FF became magenta; pixels: 1\n"
                         "File sucsefully written:\n"),
              std::string::npos)
        << r.out;
}

// A 24-bit picture of `count` distinct colours that are no screen colours
// (then black), bottom-up, so that the first to appear is stored last.
Bytes many_colours(unsigned count) {
    std::vector<Rgba> pixels;
    for (unsigned i = 0; i < 16 * 20; ++i) {
        // Pixels past the first `count` are all black, which adds one colour to the total, so
        // `count` must stay below the 320 pixels for that to hold. k % 200 and k / 200 together
        // identify k, so no two of the others are alike.
        const unsigned k = i < count ? i : count;
        pixels.push_back(k < count ? Rgba{static_cast<std::uint8_t>(1 + k % 200), static_cast<std::uint8_t>(k / 200), 9}
                                   : Rgba{0, 0, 0});
    }
    return make_true_color_bmp({"24 bits", 24, 0, 40}, 16, 20, pixels);
}

TEST(TrueColor, TheColoursSectionAndStrictShowAtMost256Colours) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), many_colours(300));
    ProcessResult r = run_quadrelle(dir.path, {"pic.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Colours in the picture: 301\n#010009 became black; pixels: 1\n#020009 became black"),
              std::string::npos);
    EXPECT_NE(r.out.find("#380109 became black; pixels: 1\n...and 45 more\nFile sucsefully written:"),
              std::string::npos)
        << r.out;  // colour 255 is the 256th line: 1 + 55 red, 1 green

    std::filesystem::remove(dir.file("pic.spr"));
    r = run_quadrelle(dir.path, {"--strict", "pic.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("...and 45 more\n"
                         "Not a screen colour: #010009 became black; pixels using it: 1, the first at (0, 0)\n"
                         "Not a screen colour: #020009 became black; pixels using it: 1, the first at (1, 0)\n"),
              std::string::npos)
        << r.out;
    // 300 colours are off the screen's; black, the 301st, is one.
    EXPECT_TRUE(
        r.out.ends_with("Not a screen colour: #380109 became black; pixels using it: 1, the first at (15, 15)\n"
                        "...and 44 more colours that are not screen colours\n"))
        << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("pic.spr")));

    write_file(dir.file("pic.bmp"), many_colours(256));
    r = run_quadrelle(dir.path, {"--strict", "pic.bmp"});
    EXPECT_TRUE(r.out.ends_with("the first at (15, 15)\n")) << r.out;
}

TEST(TrueColor, SeeThroughByColourAndItsRefusals) {
    std::vector<Rgba> pixels = test_pixels();
    for (Rgba& p : pixels) {
        p.alpha = 255;
    }
    pixels[3] = pixels[40] = {255, 0, 255, 255};  // the only magenta
    TempDir dir;
    write_file(dir.file("pic.bmp"), make_true_color_bmp({"24 bits", 24, 0, 40}, width, height, pixels));
    write_file(dir.file("alpha.bmp"),
               make_true_color_bmp({"A8R8G8B8", 32, 3, 124, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, width, height,
                                   std::vector<Rgba>(width * height, {0, 0, 0, 255})));
    const struct {
        const char* file;
        std::vector<std::string> args;
        int status;
        std::string ending;
    } cases[] = {
        {"pic.bmp", {"-t", "#ff00ff", "pic.bmp"}, 0, "Mask written: pic.msk\n"},
        {"pic.bmp",
         {"-t", "#FF00FE", "pic.bmp"},
         1,
         "Sorry! #FF00FE is not in the picture, so nothing can be see-through!\n"},
        {"pic.bmp", {"-t", "0", "pic.bmp"}, 1, "Sorry! 0 is not in the picture, so nothing can be see-through!\n"},
        {"pic.bmp", {"-t", "alpha", "pic.bmp"}, 1, "Sorry! The picture has no alpha, so nothing can be see-through!\n"},
        // An alpha mask with every pixel opaque: an empty mask.
        {"alpha.bmp", {"-t", "alpha", "alpha.bmp"}, 0, "Mask written: alpha.msk\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir.file("pic.spr"));
        const ProcessResult r = run_quadrelle(dir.path, c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_TRUE(r.out.ends_with(c.ending)) << r.out;
    }
    // The see-through pixels are not among the colours, and have no bits.
    const ProcessResult r = run_quadrelle(dir.path, {"-t", "#FF00FF", "pic.bmp"});
    EXPECT_EQ(r.out.find("#FF00FF became"), std::string::npos) << r.out;
    TrueColorForm form{"24 bits", 24, 0, 40};
    EXPECT_EQ(read_file(dir.file("pic.spr")), expected_sprite(form, pixels, [](const Rgba& p) {
                  return p.red == 255 && p.green == 0 && p.blue == 255;
              }));
    // A 4-bit picture has no alpha either.
    write_file(dir.file("four.bmp"), make_bmp4(16, 2, filled_rows(16, 2, 0x12)));
    EXPECT_TRUE(run_quadrelle(dir.path, {"-t", "alpha", "four.bmp"})
                    .out.ends_with("Sorry! The picture has no alpha, so nothing can be see-through!\n"));
}

// The census a plain count of the pixels in reading order gives, against
// the program's, for each way a 24- or 32-bit file holds them.
void expect_census_of(const std::vector<Rgba>& pixels, std::uint32_t wide, std::uint32_t lines) {
    struct Expected {
        std::uint32_t pixels = 0, first_x = 0, first_y = 0;
    };
    std::vector<std::uint32_t> order;
    std::map<std::uint32_t, Expected> expected;
    for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        const Rgba& p = pixels[i];
        const std::uint32_t rgb = static_cast<std::uint32_t>(p.red) << 16 | p.green << 8 | p.blue;
        Expected& e = expected[rgb];
        if (e.pixels++ == 0) {
            e.first_x = i % wide;
            e.first_y = i / wide;
            order.push_back(rgb);
        }
    }
    for (const TrueColorForm& form :
         {TrueColorForm{"24 bits", 24, 0, 40}, TrueColorForm{"24 bits, top-down", 24, 0, 40, 0, 0, 0, 0, true},
          TrueColorForm{"32 bits", 32, 0, 40},
          TrueColorForm{"32 bits A8R8G8B8", 32, 3, 108, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}}) {
        SCOPED_TRACE(form.name);
        const Conversion conversion = convert_file(image_of(make_true_color_bmp(form, wide, lines, pixels)));
        ASSERT_TRUE(conversion.picture.colors.has_value());
        const ColorCensus& census = *conversion.picture.colors;
        ASSERT_EQ(census.count, order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ColorUse& use = census.begin()[i];
            const Expected& e = expected[order[i]];
            ASSERT_EQ(use.rgb, order[i]) << i;
            ASSERT_EQ(use.pixels, e.pixels) << i;
            ASSERT_EQ(use.first_x, e.first_x) << i;
            ASSERT_EQ(use.first_y, e.first_y) << i;
        }
    }
}

TEST(TrueColor, TheCensusOfManyColoursInEitherRowOrderCountsEachPixelOnce) {
    // More colours on a line than are held as met lately, so that colours
    // leave and come back; runs that cross a line's end; colours whose first
    // pixel is on a line sent after others of theirs.
    constexpr std::uint32_t wide = 512, lines = 5;
    std::vector<Rgba> pixels;
    for (std::uint32_t y = 0; y < lines; ++y) {
        for (std::uint32_t x = 0; x < wide; ++x) {
            const std::uint32_t k = x < 300 ? (x * 7 + y * 13) % 300 : x % 50 == 0 ? 400 + x / 50 - y : 999;
            const bool run = x >= 500 || (y % 2 == 1 && x < 4);
            pixels.push_back(run ? Rgba{200, 10, 5}
                                 : Rgba{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8), 77});
        }
    }
    expect_census_of(pixels, wide, lines);
}

TEST(TrueColor, TheCensusOfAColourAPixelCountsEachOnce) {
    // Every pixel new: the census outgrows the caches and its growth jumps
    // ahead of the colours found, its slots are fetched ahead of the
    // pixels, and its order is made from the order the colours were found
    // in, bottom-up or top-down. Then the same with two of every 64 pixels
    // repeating colours from before, so that, bottom-up, first pixels move
    // to lines sent later and the order must be looked up.
    constexpr std::uint32_t wide = 512, lines = 200;
    for (const bool repeats : {false, true}) {
        SCOPED_TRACE(repeats ? "with repeats" : "every pixel new");
        std::vector<Rgba> pixels;
        for (std::uint32_t i = 0; i < wide * lines; ++i) {
            const std::uint32_t k = !repeats                    ? i
                                    : i % 64 == 7               ? (i * 13) % (i / 2 + 1)
                                    : i % 64 == 40 && i >= wide ? i - wide + 3
                                                                : i;
            const std::uint32_t rgb = (k * 0x9E3779B1u) >> 8;
            pixels.push_back({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                              static_cast<std::uint8_t>(rgb)});
        }
        expect_census_of(pixels, wide, lines);
    }
}

TEST(ColorCensus, CountsEachColourWithTheFirstOfItsPixelsInReadingOrder) {
    // Runs of a line, the lines in any order: each colour's pixels add up,
    // and its first pixel is the one nearest the top left, whatever came
    // first. The same for the program's own path, a picture of those runs
    // (its other pixels see-through) stored bottom-up or top-down, and for
    // a palette index's use.
    struct Run {
        std::uint32_t rgb, x, y, pixels;
    };
    const std::vector<Run> runs = {{0xFF0000, 5, 2, 3}, {0x00FF00, 0, 2, 1}, {0xFF0000, 1, 2, 2},
                                   {0xFF0000, 7, 0, 1}, {0x00FF00, 3, 1, 2}, {0xFF0000, 9, 0, 4}};
    const struct {
        std::uint32_t rgb, pixels, first_x, first_y;
    } expected[] = {{0xFF0000, 10, 7, 0}, {0x00FF00, 3, 3, 1}};
    const auto expect_runs = [&](const ColorCensus& census) {
        ASSERT_EQ(census.count, 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const ColorUse& use = census.begin()[i];
            EXPECT_EQ(use.rgb, expected[i].rgb);
            EXPECT_EQ(use.pixels, expected[i].pixels);
            EXPECT_EQ(use.first_x, expected[i].first_x);
            EXPECT_EQ(use.first_y, expected[i].first_y);
        }
    };
    ColorCensus census;
    for (const Run& run : runs) {
        EXPECT_NE(count_color(census, run.rgb, run.x, run.y, run.pixels), 0u);
    }
    finish_census(census);
    expect_runs(census);

    constexpr std::uint32_t wide = 16;
    std::vector<Rgba> pixels(wide * 3, Rgba{255, 0, 255});
    for (const Run& run : runs) {
        for (std::uint32_t x = run.x; x < run.x + run.pixels; ++x) {
            pixels[run.y * wide + x] = {static_cast<std::uint8_t>(run.rgb >> 16),
                                        static_cast<std::uint8_t>(run.rgb >> 8), static_cast<std::uint8_t>(run.rgb)};
        }
    }
    ConversionRequest request;
    request.see_through = SeeThroughColor{std::nullopt, {255, 0, 255}};
    for (const bool top_down : {false, true}) {
        SCOPED_TRACE(top_down ? "top-down" : "bottom-up");
        const Conversion conversion = convert_file(
            image_of(make_true_color_bmp({"24 bits", 24, 0, 40, 0, 0, 0, 0, top_down}, wide, 3, pixels)), request);
        ASSERT_TRUE(converted(conversion));
        expect_runs(*conversion.picture.colors);
        EXPECT_EQ(conversion.picture.colors->see_through_pixels, wide * 3 - 13);
    }

    // Lines 2, 0, 1 of 8-bit indices.
    PaletteUse use;
    const std::uint8_t lines[3][4] = {{1, 7, 7, 1}, {2, 7, 2, 2}, {7, 1, 2, 1}};
    for (const std::uint64_t y : {2, 0, 1}) {
        count_line_use(use, y, lines[y], 4, 8);
    }
    EXPECT_EQ(use.indices[7].pixels, 4u);
    EXPECT_EQ(use.indices[7].first_x, 1u);
    EXPECT_EQ(use.indices[7].first_y, 0u);
    EXPECT_EQ(use.indices[2].pixels, 4u);
    EXPECT_EQ(use.indices[2].first_x, 0u);
    EXPECT_EQ(use.indices[2].first_y, 1u);
}

TEST(ColorCensus, ItGrowsStraightToTheColoursExpectedButNeverFarPastThoseFound) {
    // Told of 100,000 colours to come, the table takes a few steps to hold
    // them, not the eleven of doubling, and ends no larger than doubling
    // would have made it; sure of them, at once. Told of a million that
    // never come, its slots stay within 16 for each colour found (room for
    // 4 times them, in a table at most half full).
    // The growths of a table while it counts 100,000 colours.
    const auto growths_counting = [](ColorCensus& census) {
        std::uint64_t capacity = 0;
        unsigned growths = 0;
        for (std::uint32_t i = 0; i < 100000; ++i) {
            EXPECT_EQ(count_color(census, i * 0x9E3779B1u >> 8, i % 1000, i / 1000, 1), i + 1);
            growths += census.capacity != capacity ? 1 : 0;
            capacity = census.capacity;
        }
        return growths;
    };
    ColorCensus census;
    census.expected = 100000;
    EXPECT_LE(growths_counting(census), 5u);
    EXPECT_EQ(census.capacity, std::uint64_t{1} << 18);

    // Sure of them, its first table holds them all.
    ColorCensus sure;
    sure.expected = 100000;
    sure.sure = true;
    EXPECT_EQ(growths_counting(sure), 1u);
    EXPECT_EQ(sure.capacity, std::uint64_t{1} << 18);

    ColorCensus wrong;
    wrong.expected = 1000000;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ASSERT_NE(count_color(wrong, i, i, 0, 1), 0u);
        ASSERT_LE(wrong.capacity, std::max<std::uint64_t>(256, 16 * wrong.count)) << i;
    }
    EXPECT_EQ(wrong.count, 1000u);
}

TEST(ColorCensus, ItsFirstFailureToGrowEndsIt) {
    // Once a table could not grow, nothing more is counted and nothing is
    // allocated again: a new colour does not try again, and neither does
    // one already counted.
    ColorCensus census;
    ASSERT_NE(count_color(census, 0x123456, 0, 0, 1), 0u);
    const std::uint64_t capacity = census.capacity;
    census.out_of_memory = true;  // as a failed growth leaves it
    EXPECT_EQ(count_color(census, 0xABCDEF, 1, 0, 1), 0u);
    EXPECT_EQ(count_color(census, 0x123456, 2, 0, 1), 0u);
    EXPECT_EQ(census.count, 1u);
    EXPECT_EQ(census.capacity, capacity);
    EXPECT_EQ(census.begin()[0].pixels, 1u);

    ColorCensus empty;
    empty.out_of_memory = true;
    EXPECT_EQ(count_color(empty, 0x123456, 0, 0, 1), 0u);
    EXPECT_EQ(empty.capacity, 0u);
    EXPECT_EQ(empty.uses.data, nullptr);
}

}  // namespace
