// A grey PNG converts as the same picture of colours does: each grey and
// grey-and-alpha form, at every depth, with tRNS where it can have one,
// against its twin of red, green, blue (and alpha), whose pixels are what
// libspng's RGBA8 gives for it: the sample v of n bits as the level
// v * 255 / (2^n - 1), 16 bits as their high byte, an alpha of 16 bits as
// its high byte, tRNS's grey compared at the file's depth. The reports
// after the header, the statuses and the files must be the same, under the
// options that look at colours and alphas. Then the conversion's relays of
// grey lines and of colours by 4-bit index, whose census must not hang on
// the order the lines come in.

#include <gtest/gtest.h>

#include <algorithm>

#include "grey_relay.h"
#include "packed_color_relay.h"
#include "png_fixture.h"
#include "process.h"

namespace {

constexpr std::uint32_t width = 16, height = 6;

struct GreyCase {
    const char* name;
    std::uint8_t colour_type;  // png_grey or png_grey_alpha
    std::uint8_t depth;
    int key = -1;  // tRNS's grey, -1 for none
    std::uint8_t interlace = 0;
};

// Pixel i's grey sample and alpha sample, at the file's depth: every
// sample of the depth below 16 bits (each of 8 bits in turn), and for 16
// bits ones whose high bytes meet (0x1234 and 0x12FF), with alphas about
// the see-through bound (high bytes 127 and 128).
std::uint32_t grey_sample(const GreyCase& c, std::uint32_t i) {
    static const std::uint16_t wide[] = {0x1234, 0x12FF, 0x0000, 0xFFFF, 0x8000, 0x7FFF, 0x00FF, 0xFF00};
    if (c.depth == 16) {
        return wide[i * 5 / 3 % 8];
    }
    return i * 37 % (1u << c.depth);
}

std::uint32_t alpha_sample(const GreyCase& c, std::uint32_t i) {
    static const std::uint16_t narrow[] = {0, 127, 128, 255, 255, 1, 254, 255};
    static const std::uint16_t wide[] = {0x0000, 0x7FFF, 0x8000, 0xFFFF, 0x80FF, 0x7F00, 0x00FF, 0xFFFF};
    return c.depth == 16 ? wide[i / 3 % 8] : narrow[i / 3 % 8];
}

void put_sample(Bytes& row, std::uint32_t at, unsigned depth, std::uint32_t sample) {
    if (depth == 16) {
        row[2 * at] = static_cast<std::uint8_t>(sample >> 8);
        row[2 * at + 1] = static_cast<std::uint8_t>(sample);
    } else if (depth == 8) {
        row[at] = static_cast<std::uint8_t>(sample);
    } else {
        row[at * depth / 8] |= static_cast<std::uint8_t>(sample << (8 - depth - at * depth % 8));
    }
}

Bytes grey_file(const GreyCase& c) {
    const unsigned samples = c.colour_type == png_grey_alpha ? 2 : 1;
    const std::size_t row_bytes = (std::size_t{width} * samples * c.depth + 7) / 8;
    Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        Bytes row(row_bytes, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            put_sample(row, x * samples, c.depth, grey_sample(c, y * width + x));
            if (samples == 2) {
                put_sample(row, x * samples + 1, c.depth, alpha_sample(c, y * width + x));
            }
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    std::vector<PngChunk> before;
    if (c.key >= 0) {
        before.push_back({"tRNS", {static_cast<std::uint8_t>(c.key >> 8), static_cast<std::uint8_t>(c.key)}});
    }
    if (c.interlace == 0) {
        return make_png(ihdr_data(width, height, c.depth, c.colour_type), before, unfiltered(rows, row_bytes));
    }
    // Adam7 of samples of whole bytes: the fixture's passes take bytes a pixel.
    return make_png(ihdr_data(width, height, c.depth, c.colour_type, 1), before,
                    adam7_unfiltered(rows, width, height, samples * c.depth / 8));
}

// The same pixels as libspng's RGBA8 gives them, as RGB where the grey
// picture says nothing of alpha (no alpha channel, no tRNS).
Bytes twin_file(const GreyCase& c) {
    const bool alpha = c.colour_type == png_grey_alpha || c.key >= 0;
    const unsigned bytes = alpha ? 4 : 3;
    Bytes rows;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        const std::uint32_t v = grey_sample(c, i);
        const auto level = static_cast<std::uint8_t>(c.depth == 16 ? v >> 8 : v * 255 / ((1u << c.depth) - 1));
        rows.insert(rows.end(), {level, level, level});
        if (c.colour_type == png_grey_alpha) {
            const std::uint32_t a = alpha_sample(c, i);
            rows.push_back(static_cast<std::uint8_t>(c.depth == 16 ? a >> 8 : a));
        } else if (alpha) {
            rows.push_back(static_cast<int>(v) == c.key ? 0 : 255);
        }
    }
    return make_png(ihdr_data(width, height, 8, alpha ? png_rgb_alpha : png_rgb), {}, unfiltered(rows, width * bytes));
}

// The report from the decoding on: the header differs.
std::string after_header(const std::string& report) {
    const std::size_t at = report.find("PNG Decoding data...");
    return at == std::string::npos ? "(no decoding) " + report : report.substr(at);
}

struct Converted {
    int status;
    std::string report;
    Bytes sprite, mask;
};

Converted convert(const Bytes& file, const std::vector<std::string>& options) {
    TempDir dir;
    write_file(dir.file("pic.png"), file);
    std::vector<std::string> args = options;
    args.push_back(dir.file("pic.png"));
    const ProcessResult r = run_in_process(args);
    // The folder named as one.
    std::string report = after_header(r.out);
    for (std::size_t at = 0; (at = report.find(dir.path, at)) != std::string::npos;) {
        report.replace(at, dir.path.size(), "DIR");
    }
    Converted converted{r.status, report, {}, {}};
    for (const std::string& name : list_tree(dir.path)) {
        if (name == "pic.spr") {
            converted.sprite = read_file(dir.file(name));
        } else if (name == "pic.msk") {
            converted.mask = read_file(dir.file(name));
        }
    }
    return converted;
}

TEST(PngGrey, EveryGreyFormConvertsAsItsPixelsOfColourDo) {
    const GreyCase cases[] = {
        {"grey, 1 bit", png_grey, 1},
        {"grey, 2 bits", png_grey, 2},
        {"grey, 4 bits", png_grey, 4},
        {"grey, 8 bits", png_grey, 8},
        {"grey, 16 bits", png_grey, 16},
        {"grey, 1 bit, tRNS 1", png_grey, 1, 1},
        {"grey, 2 bits, tRNS 2", png_grey, 2, 2},
        {"grey, 4 bits, tRNS 5", png_grey, 4, 5},
        {"grey, 8 bits, tRNS 128", png_grey, 8, 128},
        {"grey, 8 bits, tRNS 300, no sample", png_grey, 8, 300},
        // 0x12FF has the key's high byte, and stays opaque.
        {"grey, 16 bits, tRNS 0x1234", png_grey, 16, 0x1234},
        {"grey and alpha, 8 bits", png_grey_alpha, 8},
        {"grey and alpha, 16 bits", png_grey_alpha, 16},
        {"grey, 8 bits, Adam7", png_grey, 8, 128, 1},
        {"grey, 16 bits, Adam7", png_grey, 16, 0x1234, 1},
        {"grey and alpha, 8 bits, Adam7", png_grey_alpha, 8, -1, 1},
        {"grey and alpha, 16 bits, Adam7", png_grey_alpha, 16, -1, 1},
    };
    const std::vector<std::vector<std::string>> option_sets = {
        {},
        {"-t", "alpha"},
        {"-t", "alpha", "--interleave"},
        {"-t", "#FFFFFF"},
        {"-t", "#555555"},
        {"-t", "#121212"},
        {"--nearest"},
        {"--nearest", "-t", "alpha"},
        {"-t", "0"},
    };
    for (const GreyCase& c : cases) {
        const Bytes grey = grey_file(c), twin = twin_file(c);
        for (const std::vector<std::string>& options : option_sets) {
            std::string named = c.name;
            for (const std::string& option : options) {
                named += " " + option;
            }
            SCOPED_TRACE(named);
            const Converted from_grey = convert(grey, options), from_twin = convert(twin, options);
            EXPECT_EQ(from_grey.status, from_twin.status);
            EXPECT_EQ(from_grey.report, from_twin.report);
            EXPECT_EQ(from_grey.sprite, from_twin.sprite);
            EXPECT_EQ(from_grey.mask, from_twin.mask);
        }
    }
}

}  // namespace

namespace {

// The census a relay made of `lines` sent in `order`, with each line's
// values, as the census and the values of the lines in order.
struct Relayed {
    std::vector<ColorUse> uses;
    std::uint64_t see_through = 0;
    std::vector<Bytes> values;
};

// The same colours, counts and first pixels, see-through pixels and lines.
void expect_same_relayed(const Relayed& got, const Relayed& expected) {
    ASSERT_EQ(got.uses.size(), expected.uses.size());
    for (std::size_t i = 0; i < expected.uses.size(); ++i) {
        EXPECT_EQ(got.uses[i].rgb, expected.uses[i].rgb) << i;
        EXPECT_EQ(got.uses[i].pixels, expected.uses[i].pixels) << i;
        EXPECT_EQ(got.uses[i].first_x, expected.uses[i].first_x) << i;
        EXPECT_EQ(got.uses[i].first_y, expected.uses[i].first_y) << i;
    }
    EXPECT_EQ(got.see_through, expected.see_through);
    EXPECT_EQ(got.values, expected.values);
}

void keep_values(void* context, std::uint64_t y, const std::uint8_t* line) {
    auto& values = *static_cast<std::vector<Bytes>*>(context);
    values[y].assign(line, line + width / 2);
}

Relayed census_of(ColorCensus& census, std::vector<Bytes> values) {
    finish_census(census);
    Relayed relayed{{census.begin(), census.end()}, census.see_through_pixels, std::move(values)};
    return relayed;
}

// Grey lines (a level and an alpha a pixel) through the grey relay, see-through by alpha.
Relayed through_grey_relay(const std::vector<Bytes>& lines, const std::vector<std::uint64_t>& order) {
    std::vector<Bytes> values(height);
    Bytes line_values(width / 2);
    GreyRelay relay;
    relay.sink = {keep_values, &values};
    relay.width = width;
    relay.values = line_values.data();
    relay.by_alpha = true;
    for (unsigned level = 0; level < 256; ++level) {
        set_grey_level(relay, level, static_cast<ScreenColor>(level % 15), level == 46, 15);
    }
    for (const std::uint64_t y : order) {
        GreyRelay::take(&relay, y, lines[y].data());
    }
    ColorCensus census;
    EXPECT_TRUE(count_greys(relay, census));
    return census_of(census, values);
}

// Lines of 4-bit indices, two a byte, through the relay of colours by index.
Relayed through_packed_relay(const std::vector<Bytes>& lines, const std::vector<std::uint64_t>& order) {
    std::vector<Bytes> values(height);
    Bytes line_values(width / 2);
    PackedColorRelay relay;
    relay.sink = {keep_values, &values};
    relay.width = width;
    relay.values = line_values.data();
    for (unsigned i = 0; i < 16; ++i) {
        set_packed_color(relay, i, i * 0x111111u, static_cast<ScreenColor>(i % 15), i == 9);
    }
    pair_values(relay);
    for (const std::uint64_t y : order) {
        PackedColorRelay::take(&relay, y, lines[y].data());
    }
    ColorCensus census;
    EXPECT_TRUE(count_packed_colors(relay, census));
    return census_of(census, values);
}

TEST(PngGrey, TheRelaysCountEachColourAndItsFirstPixelInAnyOrderOfLines) {
    // Lines may come in any order (a BMP's from the bottom): each colour's
    // first pixel is its first in reading order all the same, and a colour
    // first met low down and met again higher up moves up. Colours met on
    // one line only, on every line, and first on the last.
    std::vector<Bytes> grey_lines(height), packed_lines(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t i = (height - 1 - y) * width + x;
            const auto level = static_cast<std::uint8_t>(i * 7 % 11 * 23 + (y == height - 1 && x == 3 ? 1 : 0));
            grey_lines[y].insert(grey_lines[y].end(), {level, static_cast<std::uint8_t>(i % 5 == 0 ? 100 : 200)});
            const unsigned index = (i * 5 + y) % (y == 0 ? 16 : 11);
            if (x % 2 == 0) {
                packed_lines[y].push_back(static_cast<std::uint8_t>(index << 4));
            } else {
                packed_lines[y].back() |= static_cast<std::uint8_t>(index);
            }
        }
    }
    const std::vector<std::vector<std::uint64_t>> orders = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}};
    const Relayed grey = through_grey_relay(grey_lines, orders[0]);
    const Relayed packed = through_packed_relay(packed_lines, orders[0]);
    // In reading order, each colour's first pixel is where a brute search finds it.
    for (const ColorUse& use : grey.uses) {
        std::uint64_t pixels = 0, first = ~std::uint64_t{0};
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint8_t* p = &grey_lines[y][2 * x];
                if (p[0] * 0x010101u == use.rgb && p[1] >= 128 && p[0] != 46) {
                    ++pixels;
                    first = std::min(first, std::uint64_t{y} << 32 | x);
                }
            }
        }
        EXPECT_EQ(use.pixels, pixels) << use.rgb;
        EXPECT_EQ(std::uint64_t{use.first_y} << 32 | use.first_x, first) << use.rgb;
    }
    for (const auto& order : orders) {
        expect_same_relayed(through_grey_relay(grey_lines, order), grey);
        expect_same_relayed(through_packed_relay(packed_lines, order), packed);
    }
    EXPECT_GT(grey.see_through, 0u);
    EXPECT_GT(packed.see_through, 0u);
}

}  // namespace
