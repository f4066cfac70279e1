// Colours matched by distance (--nearest): the screen colour each colour
// must give, ties included; palette entries and pixel colours of every kind
// of picture through the conversion; the report's names and --strict.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "convert_file.h"
#include "nearest_color.h"
#include "png_fixture.h"
#include "process.h"

namespace {

// The distance, written out here so that a case can show it is a real tie.
std::uint32_t distance(std::uint32_t rgb, ScreenColor color) {
    const int dr = static_cast<int>(rgb >> 16) - screen_colors[color].red;
    const int dg = static_cast<int>(rgb >> 8 & 0xFF) - screen_colors[color].green;
    const int db = static_cast<int>(rgb & 0xFF) - screen_colors[color].blue;
    return static_cast<std::uint32_t>(2 * dr * dr + 4 * dg * dg + 3 * db * db);
}

constexpr ScreenColor black = 0, red = 1, red_dark = 2, green = 3, green_dark = 4, blue = 5, blue_dark = 6, yellow = 7,
                      yellow_dark = 8, magenta = 9, magenta_dark = 10, cyan = 11, cyan_dark = 12, white = 13, grey = 14;
constexpr int no_tie = -1;

TEST(NearestScreenColor, EachColourGoesToTheNearestAndATieToTheFirstInTheTable) {
    const struct {
        std::uint32_t rgb;
        ScreenColor nearest;
        int tie = no_tie;  // the later colour at the same distance
    } cases[] = {
        // 192 is 15 from grey's 177 (9 x 225 = 2025), 63 from white's 255
        // (35721); by the levels it is white.
        {0xC0C0C0, grey},
        // 128: grey at 9 x 49^2 = 21609, black at 9 x 128^2; by the levels, black.
        {0x808080, grey},
        // Yellow dark: 2 x 78^2 + 4 x 49^2 = 21772; red 4 x 128^2 = 65536,
        // yellow 4 x 127^2 = 64516. By the levels it is red.
        {0xFF8000, yellow_dark},
        // 88 is nearer 0 than 177, 89 nearer 177.
        {0x580000, black},
        {0x590000, red_dark},
        {0x585858, black},
        {0x595959, grey},
        // Halfway between 177 and 255 (216): both forms at 2 x 39^2.
        {0xD80000, red, red_dark},
        {0x00D800, green, green_dark},
        {0x0000D8, blue, blue_dark},
        {0xD8D8D8, white, grey},
        // Ties between colours of other hues, found by searching the cube.
        {0x8AFF00, yellow, yellow_dark},
        {0x9F00FE, magenta, magenta_dark},
        {0x00BDFC, cyan, cyan_dark},
        {0xBB5FFF, magenta, grey},
        {0x80E9FC, white, grey},
        // Close calls that any other weights (of 1 to 6 each, in any
        // proportion but 2 : 4 : 3) decide otherwise. Unweighted, #68F0D0
        // would be grey; weighted, cyan is at 29159 and grey at 29417.
        {0x68F0D0, cyan},
        {0x70F8D0, grey},  // grey 31497, cyan 31911
        {0x0060F0, blue},  // blue 37539, cyan dark 38151
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.rgb);
        const auto r = static_cast<std::uint8_t>(c.rgb >> 16), g = static_cast<std::uint8_t>(c.rgb >> 8),
                   b = static_cast<std::uint8_t>(c.rgb);
        EXPECT_EQ(int{nearest_screen_color(r, g, b)}, int{c.nearest});
        EXPECT_EQ(int{match_screen_color({r, g, b}, ColorMatching::nearest)}, int{c.nearest});
        for (ScreenColor other = 0; other < screen_colors.size(); ++other) {
            if (other == c.nearest) {
                continue;
            }
            if (other == c.tie) {
                EXPECT_EQ(distance(c.rgb, other), distance(c.rgb, c.nearest));
            } else {
                EXPECT_GT(distance(c.rgb, other), distance(c.rgb, c.nearest)) << color_name(other);
            }
        }
    }
    // Every screen colour is its own nearest.
    for (ScreenColor color = 0; color < screen_colors.size(); ++color) {
        const ScreenColorInfo& s = screen_colors[color];
        EXPECT_EQ(int{nearest_screen_color(s.red, s.green, s.blue)}, int{color}) << s.name;
    }
}

// The matcher looks up each level's best set of channels instead of
// computing 15 distances: against the 15 distances computed in full, first
// in the table at the least, over every value of each channel with the
// other two in steps of 5 and at the levels and their halfway points.
TEST(NearestScreenColor, GivesTheLeastOfTheFifteenDistancesAcrossTheCube) {
    std::vector<unsigned> some = {88, 89, 127, 128, 176, 177, 178, 215, 216, 217, 254};
    for (unsigned v = 0; v < 256; v += 5) {
        some.push_back(v);
    }
    unsigned wrong = 0;
    for (unsigned v = 0; v < 256; ++v) {
        for (const unsigned a : some) {
            for (const unsigned b : some) {
                for (const std::uint32_t rgb : {v << 16 | a << 8 | b, a << 16 | v << 8 | b, a << 16 | b << 8 | v}) {
                    ScreenColor least = 0;
                    for (ScreenColor color = 1; color < screen_colors.size(); ++color) {
                        if (distance(rgb, color) < distance(rgb, least)) {
                            least = color;
                        }
                    }
                    const ScreenColor found =
                        nearest_screen_color(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                             static_cast<std::uint8_t>(rgb));
                    if (found != least && ++wrong <= 5) {
                        ADD_FAILURE() << std::hex << rgb << ": " << color_name(found) << ", not " << color_name(least);
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// Eight colours off the screen's levels (or on them), what each becomes by
// distance, and what it becomes by the levels.
struct Case {
    PaletteColor color;
    ScreenColor nearest, levels;
};
const Case colour_cases[] = {
    {{0xC0, 0xC0, 0xC0}, grey, white},      {{0x80, 0x80, 0x80}, grey, black},
    {{0xFF, 0x80, 0x00}, yellow_dark, red}, {{0xD8, 0x00, 0x00}, red, red},
    {{0x80, 0xE9, 0xFC}, white, cyan},      {{0xBB, 0x5F, 0xFF}, magenta, magenta},
    {{0x59, 0x00, 0x00}, red_dark, black},  {{0x00, 0xB1, 0xB1}, cyan_dark, cyan_dark},
};
const Case grey_cases[] = {
    {{0xC0, 0xC0, 0xC0}, grey, white},  {{0x80, 0x80, 0x80}, grey, black},  {{0xD8, 0xD8, 0xD8}, white, white},
    {{0x58, 0x58, 0x58}, black, black}, {{0x59, 0x59, 0x59}, grey, black},  {{0xB1, 0xB1, 0xB1}, grey, grey},
    {{0xFF, 0xFF, 0xFF}, white, white}, {{0x00, 0x00, 0x00}, black, black},
};

// An 8 x 2 picture: the eight colours, then the same in reverse.
constexpr std::uint32_t side = 8;
unsigned case_at(std::uint32_t pixel) { return pixel < side ? pixel : 2 * side - 1 - pixel; }

// The sprite of the same picture drawn in the expected screen colours.
Bytes expected_sprite(const Case (&cases)[side], bool nearest) {
    Bytes rows(side);
    for (std::uint32_t i = 0; i < 2 * side; ++i) {
        const Case& c = cases[case_at(i)];
        const ScreenColor color = nearest ? c.nearest : c.levels;
        rows[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? color << 4 : color);
    }
    const Conversion conversion = convert_file(image_of(make_bmp4(side, 2, rows)));
    const ByteBuffer& sprite = conversion.picture.sprite_file;
    return Bytes(sprite.data.get(), sprite.data.get() + sprite.size);
}

// The picture in each form that holds such colours: a palette of 4-bit
// indices (BMP) or of bytes (PNG), or the pixels' own colours (true-colour
// BMP, RGB and grey PNG).
Bytes bmp4_of(const Case (&cases)[side]) {
    std::array<PaletteColor, 16> palette = screen_palette();
    for (unsigned i = 0; i < side; ++i) {
        palette[15 - i] = cases[i].color;  // entries 8 to 15, last first
    }
    Bytes rows(side);
    for (std::uint32_t i = 0; i < 2 * side; ++i) {
        const unsigned index = 15 - case_at(i);
        rows[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? index << 4 : index);
    }
    return make_bmp4(side, 2, rows, palette);
}

Bytes palette_png_of(const Case (&cases)[side]) {
    Bytes plte, rows;
    for (const Case& c : cases) {
        plte.insert(plte.end(), {c.color.red, c.color.green, c.color.blue});
    }
    for (std::uint32_t i = 0; i < 2 * side; ++i) {
        rows.push_back(static_cast<std::uint8_t>(case_at(i)));
    }
    return make_png(ihdr_data(side, 2, 8, png_palette), {{"PLTE", plte}}, unfiltered(rows, side));
}

std::vector<Rgba> pixels_of(const Case (&cases)[side]) {
    std::vector<Rgba> pixels;
    for (std::uint32_t i = 0; i < 2 * side; ++i) {
        const PaletteColor& c = cases[case_at(i)].color;
        pixels.push_back({c.red, c.green, c.blue});
    }
    return pixels;
}

Bytes true_color_bmp_of(const Case (&cases)[side]) {
    return make_true_color_bmp({"24 bits", 24, 0, 40}, side, 2, pixels_of(cases));
}

Bytes rgb_png_of(const Case (&cases)[side]) {
    Bytes rows;
    for (const Rgba& p : pixels_of(cases)) {
        rows.insert(rows.end(), {p.red, p.green, p.blue});
    }
    return make_png(ihdr_data(side, 2, 8, png_rgb), {}, unfiltered(rows, 3 * side));
}

Bytes grey_png_of(const Case (&cases)[side]) {
    Bytes rows;
    for (const Rgba& p : pixels_of(cases)) {
        rows.push_back(p.red);
    }
    return make_png(ihdr_data(side, 2, 8, png_grey), {}, unfiltered(rows, side));
}

struct Form {
    const char* name;
    Bytes (*make)(const Case (&)[side]);
    bool colours_only = false;  // a grey picture holds only the greys
};
const Form forms[] = {
    {"4-bit BMP palette", bmp4_of}, {"8-bit PNG palette", palette_png_of}, {"24-bit BMP", true_color_bmp_of},
    {"RGB PNG", rgb_png_of},        {"grey PNG", grey_png_of, true},
};

TEST(Nearest, EveryEntryOrPixelColourBecomesItsNearestAndOnlyWithNearest) {
    for (const Form& form : forms) {
        for (const auto* cases : {&colour_cases, &grey_cases}) {
            if (form.colours_only && cases == &colour_cases) {
                continue;
            }
            SCOPED_TRACE(std::string(form.name) + (cases == &grey_cases ? ", greys" : ", colours"));
            const Bytes file = form.make(*cases);
            for (const bool nearest : {true, false}) {
                ConversionRequest request;
                request.nearest = nearest;
                const Conversion conversion = convert_file(image_of(file), request);
                ASSERT_TRUE(converted(conversion));
                const ByteBuffer& sprite = conversion.picture.sprite_file;
                EXPECT_EQ(Bytes(sprite.data.get(), sprite.data.get() + sprite.size), expected_sprite(*cases, nearest))
                    << (nearest ? "with --nearest" : "by the levels");
            }
        }
    }
}

// A see-through colour is still told by its own colour, not by the one it
// would become: #C0C0C0 is see-through, and #B1B1B1, which #C0C0C0 would
// become, is not.
TEST(Nearest, SeeThroughIsTheColourAsGiven) {
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ConversionRequest request;
        request.nearest = true;
        request.see_through = SeeThroughColor{std::nullopt, {0xC0, 0xC0, 0xC0}};
        const Conversion conversion = convert_file(image_of(form.make(grey_cases)), request);
        ASSERT_TRUE(converted(conversion));
        const ByteBuffer& mask = conversion.picture.mask_file;
        // Line 0 of the mask's first block: pixels 0 and 1 (#C0C0C0, #808080)
        // in the first byte, see-through bits 0x47 for the left one only.
        ASSERT_GE(mask.size, 3u);
        EXPECT_EQ(mask.data.get()[2], 0x47);
    }
}

std::string run_text(const std::string& dir, const std::vector<std::string>& args, int status) {
    const ProcessResult r = run_quadrelle(dir, args);
    EXPECT_EQ(r.status, status) << r.out << r.err;
    return r.out;
}

void expect_lines(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = text.find(line, at);
        ASSERT_NE(at, std::string::npos) << "no\n" << line << "\nin order in\n" << text;
    }
}

TEST(Nearest, TheReportNamesTheColourEachEntryOrColourBecame) {
    TempDir dir;
    write_file(dir.file("pal.bmp"), bmp4_of(colour_cases));
    write_file(dir.file("pal.png"), palette_png_of(colour_cases));
    write_file(dir.file("rgb.bmp"), true_color_bmp_of(colour_cases));
    expect_lines(
        run_text(dir.path, {"--nearest", "pal.bmp"}, 0),
        {"BMP color 7[#7] [#0,#FF,#FF,#0] modifyed to yellow\n",  // a screen colour stays itself
         "BMP color 8[#8] [#B1,#B1,#0,#0] modifyed to cyan dark\n",
         "BMP color 9[#9] [#0,#0,#59,#0] modifyed to red dark\n",
         "BMP color 10[#a] [#FF,#5F,#BB,#0] modifyed to magenta\n",
         "BMP color 11[#b] [#FC,#E9,#80,#0] modifyed to white\n", "BMP color 12[#c] [#0,#0,#D8,#0] modifyed to red\n",
         "BMP color 13[#d] [#0,#80,#FF,#0] modifyed to yellow dark\n",
         "BMP color 14[#e] [#80,#80,#80,#0] modifyed to grey\n", "BMP color 15[#f] [#C0,#C0,#C0,#0] modifyed to grey\n",
         "File sucsefully written:\n"});
    expect_lines(run_text(dir.path, {"--nearest", "pal.png"}, 0),
                 {"PNG color 0: #C0C0C0 became grey\n", "PNG color 1: #808080 became grey\n",
                  "PNG color 2: #FF8000 became yellow dark\n", "PNG color 4: #80E9FC became white\n",
                  "PNG color 7: #00B1B1 became cyan dark\n", "File sucsefully written:\n"});
    expect_lines(run_text(dir.path, {"--nearest", "rgb.bmp"}, 0),
                 {"Colours in the picture: 8\n", "#C0C0C0 became grey; pixels: 2\n", "#808080 became grey; pixels: 2\n",
                  "#FF8000 became yellow dark; pixels: 2\n", "#D80000 became red; pixels: 2\n",
                  "#80E9FC became white; pixels: 2\n", "#BB5FFF became magenta; pixels: 2\n",
                  "#590000 became red dark; pixels: 2\n", "#00B1B1 became cyan dark; pixels: 2\n",
                  "File sucsefully written:\n"});
    // Without --nearest the same lines name the levels' colours.
    expect_lines(run_text(dir.path, {"pal.bmp"}, 0), {"BMP color 15[#f] [#C0,#C0,#C0,#0] modifyed to white\n"});
    expect_lines(run_text(dir.path, {"pal.png"}, 0), {"PNG color 2: #FF8000 became red\n"});
    expect_lines(run_text(dir.path, {"rgb.bmp"}, 0), {"#808080 became black; pixels: 2\n"});
}

// --strict compares each colour itself with the screen's: under --nearest
// too, every entry or colour that pixels use and that is not exactly a
// screen colour fails, named with the colour it became.
TEST(Nearest, StrictStillFailsOnEveryColourThatIsNotExactlyAScreenColour) {
    TempDir dir;
    write_file(dir.file("pal.bmp"), bmp4_of(colour_cases));
    write_file(dir.file("rgb.png"), rgb_png_of(colour_cases));
    std::string out = run_text(dir.path, {"--strict", "--nearest", "pal.bmp"}, 1);
    EXPECT_TRUE(out.ends_with(
        "Not a screen colour: palette entry 9, #590000, became red dark; pixels using it: 2, the first at (6, 0)\n"
        "Not a screen colour: palette entry 10, #BB5FFF, became magenta; pixels using it: 2, the first at (5, 0)\n"
        "Not a screen colour: palette entry 11, #80E9FC, became white; pixels using it: 2, the first at (4, 0)\n"
        "Not a screen colour: palette entry 12, #D80000, became red; pixels using it: 2, the first at (3, 0)\n"
        "Not a screen colour: palette entry 13, #FF8000, became yellow dark; pixels using it: 2, the first at (2, "
        "0)\n"
        "Not a screen colour: palette entry 14, #808080, became grey; pixels using it: 2, the first at (1, 0)\n"
        "Not a screen colour: palette entry 15, #C0C0C0, became grey; pixels using it: 2, the first at (0, 0)\n"))
        << out;
    out = run_text(dir.path, {"--nearest", "--strict", "rgb.png"}, 1);
    EXPECT_TRUE(
        out.ends_with("Not a screen colour: #C0C0C0 became grey; pixels using it: 2, the first at (0, 0)\n"
                      "Not a screen colour: #808080 became grey; pixels using it: 2, the first at (1, 0)\n"
                      "Not a screen colour: #FF8000 became yellow dark; pixels using it: 2, the first at (2, 0)\n"
                      "Not a screen colour: #D80000 became red; pixels using it: 2, the first at (3, 0)\n"
                      "Not a screen colour: #80E9FC became white; pixels using it: 2, the first at (4, 0)\n"
                      "Not a screen colour: #BB5FFF became magenta; pixels using it: 2, the first at (5, 0)\n"
                      "Not a screen colour: #590000 became red dark; pixels using it: 2, the first at (6, 0)\n"))
        << out;
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"pal.bmp", "rgb.png"}));
    // A picture of the screen colours alone passes both.
    write_file(dir.file("exact.bmp"), make_bmp4(16, 1, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xE0}));
    run_text(dir.path, {"--strict", "--nearest", "exact.bmp"}, 0);
}

}  // namespace
