// PngSuite through the converter as a process. Every damaged file (x*)
// ends with its message, status 1 and no file; every good file whose width
// is a multiple of 8 converts, the others end with the width text. Each
// sprite must be the one its picture gives as a plain 4-bit bitmap of the
// screen colours, the picture decoded here whole by libspng (16-bit samples
// taken to their high byte); interlaced files give their twins' sprites;
// and -t alpha makes exactly the pixels whose alpha is below 128 the mask's.

#include <gtest/gtest.h>

#include <spng.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "bitmap_fixture.h"
#include "palette_match.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

const fs::path suite = QUADRELLE_PNG_SUITE;

const char* const width_text = "Sorry! The width must be a positive multiple of 8 pixels!\n";

// The damaged files, and the text each ends with.
const std::map<std::string, std::string> damaged = {
    {"xc1n0g08", "Sorry! The PNG header (IHDR) is damaged or invalid!\n"},  // colour type 1
    {"xc9n2c08", "Sorry! The PNG header (IHDR) is damaged or invalid!\n"},  // colour type 9
    {"xcrn0g04", "Analizing... Wrong file format!..."},                     // the signature's LF made CR LF
    {"xcsn0g01", "Sorry! The PNG data is damaged (a bad checksum, a broken stream or a missing chunk)!\n"},
    {"xd0n2c08", "Sorry! The PNG header (IHDR) is damaged or invalid!\n"},  // bit depth 0
    {"xd3n2c08", "Sorry! The PNG header (IHDR) is damaged or invalid!\n"},  // bit depth 3
    {"xd9n2c08", "Sorry! The PNG header (IHDR) is damaged or invalid!\n"},  // bit depth 99
    {"xdtn0g01", "Sorry! The PNG data is damaged (a bad checksum, a broken stream or a missing chunk)!\n"},  // no IDAT
    {"xhdn0g08", "Sorry! The PNG header (IHDR) is damaged or invalid!\n"},  // IHDR's checksum
    {"xlfn0g04", "Analizing... Wrong file format!..."},                     // the signature's LF made CR
    {"xs1n0g01", "Analizing... Wrong file format!..."},                     // signature byte 1 "Q"
    {"xs2n0g01", "Analizing... Wrong file format!..."},                     // signature byte 2 a number
    {"xs4n0g01", "Analizing... Wrong file format!..."},                     // signature byte 4 lower case
    {"xs7n0g01", "Analizing... Wrong file format!..."},                     // 7 bits of the signature's first byte
};

// A picture as libspng decodes it whole, 8 bits a channel: red, green,
// blue, alpha (tRNS applied).
struct Pixels {
    std::uint32_t width = 0, height = 0;
    std::vector<Rgba> pixels;  // top line first
};

Pixels decoded(const Bytes& file) {
    spng_ctx* ctx = spng_ctx_new(0);
    Pixels p;
    spng_ihdr ihdr{};
    std::size_t size = 0;
    std::vector<std::uint16_t> samples;
    EXPECT_EQ(spng_set_png_buffer(ctx, file.data(), file.size()), 0);
    EXPECT_EQ(spng_get_ihdr(ctx, &ihdr), 0);
    EXPECT_EQ(spng_decoded_image_size(ctx, SPNG_FMT_RGBA16, &size), 0);
    samples.resize(size / 2);
    EXPECT_EQ(spng_decode_image(ctx, samples.data(), size, SPNG_FMT_RGBA16, SPNG_DECODE_TRNS), 0);
    spng_ctx_free(ctx);
    p.width = ihdr.width;
    p.height = ihdr.height;
    // RGBA16 is in the host's order; its high byte is the sample's.
    const auto high = [](std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); };
    for (std::size_t i = 0; i + 3 < samples.size(); i += 4) {
        p.pixels.push_back({high(samples[i]), high(samples[i + 1]), high(samples[i + 2]), high(samples[i + 3])});
    }
    return p;
}

struct Converted {
    ProcessResult result;
    Bytes sprite, mask;
    std::vector<std::string> files;
};

Converted convert(const Bytes& file, const std::string& name, const std::vector<std::string>& args,
                  const std::string& mode) {
    TempDir dir;
    write_file(dir.file(name), file);
    std::vector<std::string> line = args;
    line.push_back(name);
    line.push_back(mode);
    Converted c{run_quadrelle(dir.path, line), {}, {}, list_tree(dir.path)};
    const std::string stem = dir.file(name.substr(0, name.find('.')));
    if (fs::exists(stem + ".spr")) {
        c.sprite = read_file(stem + ".spr");
    }
    if (fs::exists(stem + ".msk")) {
        c.mask = read_file(stem + ".msk");
    }
    return c;
}

// The sprite (and mask) of the picture built as a 4-bit bitmap of the
// screen colours: each pixel the index of the screen colour its colour is
// matched to, or with `by_alpha` index 15 for alpha below 128, converted
// with -t 15.
Converted through_bitmap(const Pixels& p, const std::string& mode, bool by_alpha) {
    Bytes rows(p.width / 2 * p.height, 0);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        const Rgba c = p.pixels[i];
        const unsigned index = by_alpha && c.alpha < 128 ? 15 : classify_palette_entry(c.blue, c.green, c.red);
        rows[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? index << 4 : index);
    }
    Converted c = convert(make_bmp4(p.width, p.height, rows), "built.bmp",
                          by_alpha ? std::vector<std::string>{"-t", "15"} : std::vector<std::string>{}, mode);
    EXPECT_EQ(c.result.status, 0) << c.result.out;
    return c;
}

std::uint32_t png_width(const Bytes& file) {
    return std::uint32_t{file.at(16)} << 24 | std::uint32_t{file.at(17)} << 16 | std::uint32_t{file.at(18)} << 8 |
           file.at(19);
}

TEST(PngSuite, EveryFileEndsAsItsKindSaysAndEachSpriteIsItsPictures) {
    if (!fs::is_directory(suite)) {
        GTEST_SKIP() << "no PngSuite at " << suite;
    }
    int converted = 0, too_narrow = 0;
    for (const fs::path& path : png_files_in(suite)) {
        const std::string stem = path.stem().string();
        const Bytes file = read_file(path.string());
        const Converted c = convert(file, "pic.png", {}, "0");
        EXPECT_EQ(c.result.err, "") << stem;
        const auto bad = damaged.find(stem);
        if (bad != damaged.end()) {
            EXPECT_EQ(c.result.status, 1) << stem;
            EXPECT_TRUE(c.result.out.ends_with(bad->second)) << stem << ":\n" << c.result.out;
            EXPECT_EQ(c.files, std::vector<std::string>{"pic.png"}) << stem;
            continue;
        }
        ASSERT_EQ(stem[0] == 'x', false) << stem << " is a damaged file the table does not list";
        EXPECT_NE(c.result.out.find("Analizing... PNG format detected!\n\nPNG header:\n"), std::string::npos) << stem;
        if (png_width(file) % 8 != 0) {
            ++too_narrow;
            EXPECT_EQ(c.result.status, 1) << stem;
            EXPECT_TRUE(c.result.out.ends_with(
                std::string("\nPNG Decoding data...\n---------------------------------\n") + width_text))
                << stem << ":\n"
                << c.result.out;
            EXPECT_EQ(c.files, std::vector<std::string>{"pic.png"}) << stem;
            continue;
        }
        ++converted;
        EXPECT_EQ(c.result.status, 0) << stem << ":\n" << c.result.out;
        const Pixels picture = decoded(file);
        for (const std::string mode : {"0", "1"}) {
            const Bytes sprite = mode == "0" ? c.sprite : convert(file, "pic.png", {}, mode).sprite;
            EXPECT_EQ(sprite, through_bitmap(picture, mode, false).sprite) << stem << " in mode " << mode;
        }
    }
    // Most of the suite is 32 x 32; its s* files are 1 to 40 pixels wide.
    EXPECT_GT(converted, 120);
    EXPECT_GT(too_narrow, 20);
}

TEST(PngSuite, InterlacedFilesGiveTheSpritesOfTheirTwins) {
    if (!fs::is_directory(suite)) {
        GTEST_SKIP() << "no PngSuite at " << suite;
    }
    int twins = 0;
    for (const fs::path& path : png_files_in(suite)) {
        std::string stem = path.stem().string();
        if (stem[3] != 'i' || (stem.rfind("bas", 0) != 0 && stem[0] != 's')) {
            continue;
        }
        std::string twin = stem;
        twin[3] = 'n';
        const Bytes file = read_file(path.string());
        if (png_width(file) % 8 != 0) {
            continue;
        }
        ++twins;
        for (const std::string mode : {"0", "1"}) {
            const Converted a = convert(file, "pic.png", {}, mode);
            const Converted b = convert(read_file((suite / (twin + ".png")).string()), "pic.png", {}, mode);
            EXPECT_EQ(a.result.status, 0) << stem;
            EXPECT_FALSE(a.sprite.empty()) << stem;
            EXPECT_EQ(a.sprite, b.sprite) << stem << " and " << twin << " in mode " << mode;
        }
    }
    EXPECT_GE(twins, 15);
}

// -t alpha on each kind of alpha: grey and RGB with an alpha channel at 8
// and 16 bits, tRNS of a palette, of a grey and of an RGB colour; and on a
// picture with none.
TEST(PngSuite, AlphaBelowHalfIsSeeThroughInEveryForm) {
    if (!fs::is_directory(suite)) {
        GTEST_SKIP() << "no PngSuite at " << suite;
    }
    for (const char* stem : {"basn4a08", "basn4a16", "basn6a08", "basn6a16", "basi6a08", "tbbn3p08", "tbwn3p08",
                             "tp1n3p08", "tbbn0g04", "tbwn0g16", "tbrn2c08", "tbbn2c16"}) {
        const Bytes file = read_file((suite / (std::string(stem) + ".png")).string());
        const Pixels picture = decoded(file);
        const auto see_through =
            std::count_if(picture.pixels.begin(), picture.pixels.end(), [](Rgba c) { return c.alpha < 128; });
        EXPECT_GT(see_through, 0) << stem;
        for (const std::string mode : {"0", "1"}) {
            const Converted c = convert(file, "pic.png", {"-t", "alpha"}, mode);
            EXPECT_EQ(c.result.status, 0) << stem << ":\n" << c.result.out;
            const Converted want = through_bitmap(picture, mode, true);
            EXPECT_EQ(c.sprite, want.sprite) << stem << " in mode " << mode;
            EXPECT_EQ(c.mask, want.mask) << stem << " in mode " << mode;
            EXPECT_FALSE(c.mask.empty()) << stem;
        }
    }
    for (const char* stem : {"basn2c08", "basn0g08", "basn3p04"}) {
        const Converted c =
            convert(read_file((suite / (std::string(stem) + ".png")).string()), "pic.png", {"-t", "alpha"}, "0");
        EXPECT_EQ(c.result.status, 1) << stem;
        EXPECT_TRUE(c.result.out.ends_with("Sorry! The picture has no alpha, so nothing can be see-through!\n"))
            << stem << ":\n"
            << c.result.out;
        EXPECT_EQ(c.files, std::vector<std::string>{"pic.png"}) << stem;
    }
}

}  // namespace
