// The PNG reader: PngSuite (every good file decodes as its name says, every
// damaged one is the problem it shows; interlaced files equal their twins),
// then small files built here for each form of sample, tRNS and fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "picture_limits.h"
#include "png_fixture.h"
#include "read_png.h"

namespace {

namespace fs = std::filesystem;

const fs::path png_suite = QUADRELLE_PNG_SUITE;

// PngSuite's names: 8 letters, the fourth 'i' for Adam7 or 'n', the fifth
// the colour type, the last two the bit depth (basn0g01: 1-bit grey).
struct SuiteName {
    bool interlaced;
    unsigned colour_type, depth;
};

// basn0g01 gives not interlaced, colour type 0 and depth 1. The last two characters must be
// digits, or std::stoi throws.
SuiteName suite_name(const std::string& stem) {
    return {stem[3] == 'i', static_cast<unsigned>(stem[4] - '0'), static_cast<unsigned>(std::stoi(stem.substr(6, 2)))};
}

DecodedPng suite_file(const std::string& stem) { return decode_png(read_file((png_suite / (stem + ".png")).string())); }

#define SKIP_WITHOUT_SUITE()                                                                          \
    if (!fs::is_directory(png_suite)) {                                                               \
        GTEST_SKIP() << "no PngSuite at " << png_suite << " (set QUADRELLE_PNG_SUITE to its folder)"; \
    }

// What each damaged file of the suite shows.
const std::map<std::string, PngProblem> suite_faults = {
    {"xc1n0g08", PngProblem::damaged_header},  // colour type 1
    {"xc9n2c08", PngProblem::damaged_header},  // colour type 9
    {"xcrn0g04", PngProblem::not_png},         // the signature's LF made CR LF
    {"xcsn0g01", PngProblem::damaged_data},    // IDAT's checksum
    {"xd0n2c08", PngProblem::damaged_header},  // bit depth 0
    {"xd3n2c08", PngProblem::damaged_header},  // bit depth 3
    {"xd9n2c08", PngProblem::damaged_header},  // bit depth 99
    {"xdtn0g01", PngProblem::damaged_data},    // no IDAT
    {"xhdn0g08", PngProblem::damaged_header},  // IHDR's checksum
    {"xlfn0g04", PngProblem::not_png},         // the signature's CR LF made LF
    {"xs1n0g01", PngProblem::not_png},         // signature bytes changed
    {"xs2n0g01", PngProblem::not_png},        {"xs4n0g01", PngProblem::not_png}, {"xs7n0g01", PngProblem::not_png},
};

TEST(PngSuite, EveryGoodFileDecodesAsItsNameSaysAndEveryDamagedOneIsItsProblem) {
    SKIP_WITHOUT_SUITE();
    std::set<std::string> faults_seen;
    const std::vector<fs::path> files = png_files_in(png_suite);
    // A folder that exists but is empty or half filled would otherwise pass, since the loop would
    // have little or nothing to check.
    ASSERT_GE(files.size(), 170u);
    for (const fs::path& file : files) {
        const std::string stem = file.stem().string();
        const Bytes bytes = read_file(file.string());
        const DecodedPng png = decode_png(bytes);
        if (stem[0] == 'x') {
            // Checked first so that a damaged file unknown to the table fails under its own name,
            // where at() on the next line would throw.
            ASSERT_EQ(suite_faults.count(stem), 1u) << stem << " is not in the table of damaged files";
            EXPECT_EQ(png.problem, suite_faults.at(stem)) << stem;
            faults_seen.insert(stem);
            continue;
        }
        ASSERT_EQ(png.problem, PngProblem::none) << stem;
        const SuiteName name = suite_name(stem);
        EXPECT_EQ(png.header.colour_type, name.colour_type) << stem;
        EXPECT_EQ(png.header.bit_depth, name.depth) << stem;
        // A name with another fourth letter says nothing about interlacing, so the header's value
        // is left unchecked for it.
        if (stem[3] == 'i' || stem[3] == 'n') {
            EXPECT_EQ(png.header.interlace, name.interlaced ? 1 : 0) << stem;
        }
        EXPECT_EQ(png.header.file_length, bytes.size()) << stem;
        // Every row once, top to bottom, whatever the interlacing.
        std::vector<std::uint64_t> in_order(png.header.height);
        for (std::uint64_t y = 0; y < in_order.size(); ++y) {
            in_order[y] = y;
        }
        EXPECT_EQ(png.ys, in_order) << stem;
        if (name.colour_type == 3) {
            EXPECT_GT(png.colours.palette_count, 0u) << stem;
        }
    }
    // Each entry of the table must have been met, so a damaged file missing from the folder fails
    // here.
    EXPECT_EQ(faults_seen.size(), suite_faults.size());
}

TEST(PngSuite, AnInterlacedFileGivesThePixelsOfItsTwin) {
    SKIP_WITHOUT_SUITE();
    int pairs = 0;
    for (const fs::path& file : png_files_in(png_suite)) {
        std::string stem = file.stem().string();
        if (stem[3] != 'i' || !(stem.starts_with("basi") || stem[0] == 's')) {
            continue;
        }
        const DecodedPng interlaced = suite_file(stem);
        // Changing one letter names the twin: basi0g01 becomes basn0g01. From here on the failure
        // messages show the twin's name, also for problems of the interlaced file.
        stem[3] = 'n';
        const DecodedPng twin = suite_file(stem);
        ASSERT_EQ(interlaced.problem, PngProblem::none) << stem;
        ASSERT_EQ(twin.problem, PngProblem::none) << stem;
        EXPECT_EQ(interlaced.header.interlace, 1) << stem;
        EXPECT_EQ(twin.header.interlace, 0) << stem;
        EXPECT_EQ(interlaced.rows, twin.rows) << stem;
        ++pairs;
    }
    // basi: 15 kinds; s01i to s09i and s32i to s40i: 18 sizes, 1 x 1 to 40 x 40.
    EXPECT_EQ(pairs, 33);
}

TEST(PngReader, AnInterlacedPictureOfAnyNumberOfColoursGivesThePixelsOfItsTwin) {
    // An Adam7 picture of colours keeps its even rows (passes 1 to 6) as the
    // numbers of their colours up to 65,536 of them, and decodes again
    // beyond, keeping the colours; each odd row (pass 7) goes on as it
    // comes, after the even row above it. Every count gives the rows of the
    // same picture without interlacing, top to bottom: RGB of 8 bits, 512
    // pixels wide, with `colours` colours, a new one met at every pass; 321
    // rows (82,432 pixels in the even rows, the last row even), and 1 and 2.
    constexpr std::uint32_t width = 512;
    for (const std::uint32_t height : {321u, 1u, 2u}) {
        for (const std::uint32_t colours : {2u, 256u, 257u, 65536u, 65537u, width * height}) {
            SCOPED_TRACE(std::to_string(height) + " rows, " + std::to_string(colours) + " colours");
            Bytes pixels(std::size_t{width} * height * 3);
            for (std::uint32_t i = 0; i < width * height; ++i) {
                const std::uint32_t colour = (i * 40503u) % colours;  // 40503 is prime to every count here
                pixels[3 * i] = static_cast<std::uint8_t>(colour);
                pixels[3 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
                pixels[3 * i + 2] = static_cast<std::uint8_t>(colour >> 16);
            }
            const DecodedPng twin =
                decode_png(make_png(ihdr_data(width, height, 8, png_rgb), {}, unfiltered(pixels, width * 3)));
            const DecodedPng interlaced = decode_png(
                make_png(ihdr_data(width, height, 8, png_rgb, 1), {}, adam7_unfiltered(pixels, width, height, 3)));
            ASSERT_EQ(twin.problem, PngProblem::none);
            ASSERT_EQ(interlaced.problem, PngProblem::none);
            EXPECT_EQ(interlaced.ys, twin.ys);
            EXPECT_TRUE(interlaced.rows == twin.rows);
        }
    }
}

TEST(PngSuite, GreyBelowEightBitsIsScaledToEveryLevelOfEightBits) {
    SKIP_WITHOUT_SUITE();
    for (const char* stem : {"basn0g01", "basn0g02", "basn0g04", "basi0g01", "basi0g02", "basi0g04"}) {
        const DecodedPng png = suite_file(stem);
        ASSERT_EQ(png.problem, PngProblem::none) << stem;
        // The step is exact for each depth: 255 for 1 bit, 85 for 2 bits and 17 for 4 bits, so the
        // highest level lands on 255.
        const unsigned levels = 1u << png.header.bit_depth, step = 255 / (levels - 1);
        std::set<unsigned> seen;
        for (const Bytes& row : png.rows) {
            for (std::size_t x = 0; x < row.size(); x += 4) {
                // Grey comes out as RGBA, so a pixel is 4 bytes with the level repeated in the
                // first three. None of these files may show a see-through pixel.
                ASSERT_TRUE(row[x] == row[x + 1] && row[x] == row[x + 2] && row[x + 3] == 255) << stem;
                ASSERT_EQ(row[x] % step, 0u) << stem << ": " << int{row[x]};
                seen.insert(row[x]);
            }
        }
        // Up to white or the level below (basn0g04 leaves one out), every level between.
        EXPECT_GE(*seen.rbegin(), 255 - step) << stem;
        // For 4 bits this asks for 15 different values, all multiples of 17 by the check above,
        // which leaves room for one missing level.
        EXPECT_GE(seen.size(), levels - 1) << stem;
    }
}

TEST(PngSuite, TrnsMakesItsColourSeeThroughAndNothingElse) {
    SKIP_WITHOUT_SUITE();
    // 4-bit grey and 8-bit RGB: the key compared at the file's depth.
    const DecodedPng grey = suite_file("tbbn0g04");
    ASSERT_EQ(grey.problem, PngProblem::none);
    ASSERT_TRUE(grey.colours.key.present);
    const DecodedPng rgb = suite_file("tbrn2c08");
    ASSERT_EQ(rgb.problem, PngProblem::none);
    ASSERT_TRUE(rgb.colours.key.present);
    const PngKeyColour& k = rgb.colours.key;
    int see_through = 0;
    for (const DecodedPng* png : {&grey, &rgb}) {
        for (const Bytes& row : png->rows) {
            for (std::size_t x = 0; x < row.size(); x += 4) {
                // The key keeps the file's depth while the row holds 8 bits, so a 4-bit key is
                // scaled by 17 (15 becomes 255). The RGB file has 8-bit samples, and its key
                // compares as it stands.
                const bool key = png == &grey ? row[x] == grey.colours.key.grey * 17
                                              : row[x] == k.red && row[x + 1] == k.green && row[x + 2] == k.blue;
                ASSERT_EQ(row[x + 3], key ? 0 : 255);
                see_through += key;
            }
        }
    }
    // Without this, two pictures in which no pixel matched the key would pass the loop.
    EXPECT_GT(see_through, 0);
    // A palette's tRNS gives each entry it covers its alpha, the rest 255.
    const DecodedPng palette = suite_file("tbbn3p08");
    ASSERT_EQ(palette.problem, PngProblem::none);
    EXPECT_FALSE(palette.colours.key.present);
    bool some_below = false;
    // The walk stops at palette_count, so that entries the file does not define cannot satisfy the
    // check.
    for (std::uint32_t i = 0; i < palette.colours.palette_count; ++i) {
        some_below |= palette.colours.palette[i].alpha < 255;
    }
    EXPECT_TRUE(some_below);
}

// One row of 16-bit samples, big-endian.
Bytes samples16(std::initializer_list<std::uint16_t> samples) {
    Bytes bytes;
    for (const std::uint16_t s : samples) {
        bytes.push_back(static_cast<std::uint8_t>(s >> 8));
        bytes.push_back(static_cast<std::uint8_t>(s));
    }
    return bytes;
}

TEST(PngReader, SixteenBitSamplesGiveTheirHighByteNotARoundedOne) {
    // 0x80FF would round to 0x81, 0x00FF to 0x01.
    const Bytes file =
        make_png(ihdr_data(4, 1, 16, png_grey), {}, unfiltered(samples16({0x80FF, 0x00FF, 0xFF00, 0x1234}), 8));
    const DecodedPng png = decode_png(file);
    ASSERT_EQ(png.problem, PngProblem::none);
    EXPECT_EQ(png.rows.at(0),
              (Bytes{0x80, 0x80, 0x80, 255, 0, 0, 0, 255, 0xFF, 0xFF, 0xFF, 255, 0x12, 0x12, 0x12, 255}));

    const Bytes rgba =
        make_png(ihdr_data(1, 1, 16, png_rgb_alpha), {}, unfiltered(samples16({0x01FF, 0x7F80, 0xFEFF, 0x7FFF}), 8));
    const DecodedPng alpha = decode_png(rgba);
    ASSERT_EQ(alpha.problem, PngProblem::none);
    EXPECT_EQ(alpha.rows.at(0), (Bytes{0x01, 0x7F, 0xFE, 0x7F}));
}

TEST(PngReader, TheTrnsColourIsComparedAtTheFilesOwnDepth) {
    // 16-bit RGB: the second pixel has the key's high bytes but is not the key.
    const std::vector<PngChunk> trns{{"tRNS", samples16({0x1234, 0x5678, 0x9ABC})}};
    // A row is 12 bytes: 2 pixels of 3 samples of 2 bytes. The pixels differ only in the low byte
    // of red, 0x34 against 0xFF, which is lost in the output, so the comparison has to come before
    // the samples are cut to 8 bits.
    const Bytes rgb = make_png(ihdr_data(2, 1, 16, png_rgb), trns,
                               unfiltered(samples16({0x1234, 0x5678, 0x9ABC, 0x12FF, 0x5678, 0x9ABC}), 12));
    const DecodedPng png = decode_png(rgb);
    ASSERT_EQ(png.problem, PngProblem::none);
    EXPECT_TRUE(png.colours.key.present);
    EXPECT_EQ(png.colours.key.red, 0x1234);
    EXPECT_EQ(png.rows.at(0), (Bytes{0x12, 0x56, 0x9A, 0, 0x12, 0x56, 0x9A, 255}));

    // 2-bit grey, key 2: the levels 0, 85, 170, 255, the third see-through.
    const Bytes grey = make_png(ihdr_data(4, 1, 2, png_grey), {{"tRNS", samples16({2})}}, unfiltered({0x1B}, 1));
    // The one data byte, 0x1B, is 00 01 10 11 in binary: the pixels 0, 1, 2 and 3, the first in
    // the highest bits. The tRNS sample takes 16 bits in the file even though the picture has 2.
    const DecodedPng g = decode_png(grey);
    ASSERT_EQ(g.problem, PngProblem::none);
    EXPECT_EQ(g.colours.key.grey, 2);
    EXPECT_EQ(g.rows.at(0), (Bytes{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 0, 255, 255, 255, 255}));

    // 16-bit grey: only the exact sample.
    const Bytes grey16 = make_png(ihdr_data(2, 1, 16, png_grey), {{"tRNS", samples16({0x4000})}},
                                  unfiltered(samples16({0x4000, 0x4001}), 4));
    // Both samples show as 0x40, yet only the first is see-through, as 0x4001 differs from the key
    // in its low byte.
    EXPECT_EQ(decode_png(grey16).rows.at(0), (Bytes{0x40, 0x40, 0x40, 0, 0x40, 0x40, 0x40, 255}));
}

TEST(PngReader, APalettePictureGivesItsIndicesOneAByteThosePastThePaletteToo) {
    // 2 bits, 3 entries, tRNS for the first: index 3 is past the end.
    const std::vector<PngChunk> chunks{{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}}, {"tRNS", {7}}};
    const Bytes file = make_png(ihdr_data(5, 2, 2, png_palette), chunks, unfiltered({0x1B, 0x40, 0xE4, 0xC0}, 2));
    const DecodedPng png = decode_png(file);
    ASSERT_EQ(png.problem, PngProblem::none);
    EXPECT_EQ(png.colours.palette_count, 3u);
    EXPECT_EQ(png.colours.palette[0].alpha, 7);
    EXPECT_EQ(png.colours.palette[1].alpha, 255);
    EXPECT_EQ(png.colours.palette[2].red, 70);
    EXPECT_EQ(png.colours.palette[2].alpha, 255);
    EXPECT_EQ(png.rows, (std::vector<Bytes>{{0, 1, 2, 3, 1}, {3, 2, 1, 0, 3}}));

    // 1 and 4 bits, widths that end inside a byte.
    const Bytes one =
        make_png(ihdr_data(11, 1, 1, png_palette), {{"PLTE", {0, 0, 0, 255, 255, 255}}}, unfiltered({0xA5, 0xC0}, 2));
    EXPECT_EQ(decode_png(one).rows.at(0), (Bytes{1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0}));
    const Bytes four = make_png(ihdr_data(3, 1, 4, png_palette), {{"PLTE", Bytes(48, 1)}}, unfiltered({0xF1, 0x20}, 2));
    EXPECT_EQ(decode_png(four).rows.at(0), (Bytes{15, 1, 2}));
}

// A good 8 x 2 grey file, for the faults below.
Bytes good_grey() { return make_png(ihdr_data(8, 2, 8, png_grey), {}, unfiltered(Bytes(16, 0x55), 8)); }

// The offset of the first chunk of `type`.
std::size_t chunk_at(const Bytes& file, const std::string& type) {
    const auto at = std::search(file.begin(), file.end(), type.begin(), type.end());
    // A chunk starts with its 4 length bytes, ahead of the type that was found. The type must
    // occur in the file: otherwise the search ends at the end of the file and the result is just
    // its size less 4.
    return static_cast<std::size_t>(at - file.begin()) - 4;
}

std::uint32_t read_u32_big_endian_at(const Bytes& file, std::size_t at) {
    return std::uint32_t{file.at(at)} << 24 | std::uint32_t{file.at(at + 1)} << 16 |
           std::uint32_t{file.at(at + 2)} << 8 | file.at(at + 3);
}

TEST(PngReader, EachFaultIsItsOwnProblem) {
    const Bytes good = good_grey();
    ASSERT_EQ(decode_png(good).problem, PngProblem::none);
    Bytes bad_ihdr_crc = good;
    bad_ihdr_crc[29] ^= 1;
    Bytes bad_idat_crc = good;
    bad_idat_crc[chunk_at(good, "IEND") - 1] ^= 1;
    const Bytes empty_stream = make_png(ihdr_data(8, 2, 8, png_grey), {}, {});
    Bytes bad_filter = unfiltered(Bytes(16, 0x55), 8);
    bad_filter[9] = 5;
    const Bytes broken_stream = [] {
        Bytes file(png_signature.begin(), png_signature.end());
        for (const PngChunk& chunk : std::vector<PngChunk>{{"IHDR", ihdr_data(8, 2, 8, png_grey)},
                                                           {"IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x11}},
                                                           {"IEND", {}}}) {
            const Bytes bytes = png_chunk(chunk);
            file.insert(file.end(), bytes.begin(), bytes.end());
        }
        return file;
    }();
    const Bytes no_idat = [&] {
        Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(chunk_at(good, "IDAT")));
        const Bytes iend = png_chunk({"IEND", {}});
        file.insert(file.end(), iend.begin(), iend.end());
        return file;
    }();
    const Bytes raw = unfiltered(Bytes(16, 0x55), 8);
    // The chunk after IHDR claims 2^31 bytes, past the format's largest.
    Bytes long_chunk(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(chunk_at(good, "IHDR") + 25));
    for (const int byte : {0x80, 0x00, 0x00, 0x00, int{'t'}, int{'E'}, int{'X'}, int{'t'}}) {
        long_chunk.push_back(static_cast<std::uint8_t>(byte));
    }
    long_chunk.resize(long_chunk.size() + 64, 0);
    const struct {
        const char* name;
        Bytes file;
        PngProblem problem;
    } cases[] = {
        {"no signature", Bytes(good.begin() + 1, good.end()), PngProblem::not_png},
        {"cut inside IHDR", Bytes(good.begin(), good.begin() + 20), PngProblem::damaged_header},
        {"IHDR's checksum", bad_ihdr_crc, PngProblem::damaged_header},
        {"grey of 3 bits", make_png(ihdr_data(8, 2, 3, png_grey), {}, raw), PngProblem::damaged_header},
        {"no width", make_png(ihdr_data(0, 2, 8, png_grey), {}, raw), PngProblem::damaged_header},
        {"interlace 2", make_png(ihdr_data(8, 2, 8, png_grey, 2), {}, raw), PngProblem::damaged_header},
        {"IDAT's checksum", bad_idat_crc, PngProblem::damaged_data},
        {"a filter byte of 5", make_png(ihdr_data(8, 2, 8, png_grey), {}, bad_filter), PngProblem::damaged_data},
        {"a broken zlib stream", broken_stream, PngProblem::damaged_data},
        {"an empty stream", empty_stream, PngProblem::cut_short},
        {"no IDAT", no_idat, PngProblem::damaged_data},
        {"a chunk length past 2^31 - 1", long_chunk, PngProblem::damaged_data},
        {"a palette picture without PLTE", make_png(ihdr_data(8, 2, 8, png_palette), {}, raw),
         PngProblem::damaged_data},
        {"an unknown critical chunk", make_png(ihdr_data(8, 2, 8, png_grey), {{"QUAD", {1}}}, raw),
         PngProblem::unknown_critical_chunk},
        {"one after the pixels", make_png(ihdr_data(8, 2, 8, png_grey), {}, raw, {{"QUAD", {1}}}),
         PngProblem::unknown_critical_chunk},
        {"an unknown ancillary chunk", make_png(ihdr_data(8, 2, 8, png_grey), {{"quAD", {1}}}, raw), PngProblem::none},
        {"cut inside IDAT",
         Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(chunk_at(good, "IDAT") + 12)),
         PngProblem::cut_short},
        {"no IEND", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(chunk_at(good, "IEND"))),
         PngProblem::cut_short},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_png(c.file).problem, c.problem) << c.name;
    }
}

TEST(PngReader, TheDecoderRefusesNoPictureThatFitsHoweverNarrow) {
    // The decoder takes every picture that fits, whatever its width (the
    // program refuses a width that is no multiple of 8 before it decodes,
    // but the decoder's own limits must not be what refuses a tall, narrow
    // picture). Its stream is cut short: the rows it claims are not there.
    const std::vector<PngChunk> plte{{"PLTE", {0, 255, 255}}};
    for (const auto& [width, height] : {std::pair<std::uint32_t, std::uint32_t>{2, 11665410}, {1, 67108864}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const DecodedPng png =
            decode_png(make_png(ihdr_data(width, height, 1, png_palette), plte, unfiltered(Bytes(2, 0), 1)));
        EXPECT_NE(png.problem, PngProblem::too_large);
    }
}

TEST(PngReader, ThePicturesSizeIsItsPixelsAndEveryValidSideHasAHeader) {
    // Only the header and the chunks before the pixels are read: the
    // stream need not hold the rows it claims.
    const Bytes raw = unfiltered(Bytes(8, 0), 8);
    const std::vector<PngChunk> plte{{"PLTE", {1, 2, 3}}};
    const struct {
        const char* name;
        Bytes file;
        PngProblem problem;
        bool colours;  // whether the palette and tRNS were read
    } cases[] = {
        {"8200 x 8", make_png(ihdr_data(8200, 8, 1, png_grey), {}, raw), PngProblem::none, true},
        {"8192 x 8192", make_png(ihdr_data(8192, 8192, 8, png_rgb_alpha), {}, raw), PngProblem::none, true},
        {"8 x 8388608", make_png(ihdr_data(8, 8388608, 8, png_palette), plte, raw), PngProblem::none, true},
        {"8 x 8388609", make_png(ihdr_data(8, 8388609, 8, png_palette), plte, raw), PngProblem::too_large, true},
        {"8200 x 8193", make_png(ihdr_data(8200, 8193, 8, png_palette), plte, raw), PngProblem::too_large, true},
        {"67108864 x 1", make_png(ihdr_data(67108864, 1, 8, png_rgb), {}, raw), PngProblem::none, true},
        {"67108872 x 1", make_png(ihdr_data(67108872, 1, 8, png_rgb), {}, raw), PngProblem::too_large, true},
        {"8 x 2147483647", make_png(ihdr_data(8, 2147483647, 1, png_grey), {}, raw), PngProblem::too_large, true},
        // Rows past 2^32 bytes: libspng reads no chunk past IHDR.
        {"2147483640 x 1 RGB", make_png(ihdr_data(2147483640, 1, 8, png_rgb), {}, raw), PngProblem::too_large, false},
        {"2147483640 x 2147483647 RGBA of 16 bits",
         make_png(ihdr_data(2147483640, 2147483647, 16, png_rgb_alpha), {}, raw), PngProblem::too_large, false},
        {"2147483647 x 1 RGB", make_png(ihdr_data(2147483647, 1, 8, png_rgb), {}, raw), PngProblem::unsupported_width,
         false},
        {"2147483647 x 1 grey of 1 bit", make_png(ihdr_data(2147483647, 1, 1, png_grey), {}, raw),
         PngProblem::unsupported_width, true},
    };
    for (const auto& c : cases) {
        const FileImage image = image_of(c.file);
        PngReading reading;
        read_png(image, reading);
        EXPECT_EQ(reading.problem, c.problem) << c.name;
        ASSERT_TRUE(reading.header) << c.name;
        EXPECT_EQ(reading.header->width, read_u32_big_endian_at(c.file, 16)) << c.name;
        EXPECT_EQ(reading.header->height, read_u32_big_endian_at(c.file, 20)) << c.name;
        EXPECT_EQ(reading.colours.has_value(), c.colours) << c.name;
        EXPECT_EQ(reading.picture.has_value(), c.problem == PngProblem::none) << c.name;
        if (reading.colours && reading.header->colour_type == png_palette) {
            EXPECT_EQ(reading.colours->palette_count, 1u) << c.name;
        }
        // The header alone is no problem, whatever the size.
        PngHeader header;
        EXPECT_EQ(read_png_header(image, header), PngProblem::none) << c.name;
    }
}

TEST(PngReader, DecompressionBombsEndWithoutHoldingWhatTheyClaim) {
    // A few hundred bytes that claim 8192 x 8192 RGBA, plain and Adam7: cut short.
    for (const std::uint8_t interlace : {0, 1}) {
        // The data is 32769 zero bytes: one whole row of the plain picture with its filter byte,
        // or 7 rows of Adam7's first pass, which are 1024 pixels or 4097 bytes each. The full
        // picture would take 256 MiB. The answer is cut_short and not too_large, so 8192 still
        // passes the size check.
        const Bytes claim = make_png(ihdr_data(8192, 8192, 8, png_rgb_alpha, interlace), {}, Bytes(4 * 8192 + 1, 0));
        EXPECT_LT(claim.size(), 1000u);
        EXPECT_EQ(decode_png(claim).problem, PngProblem::cut_short) << int{interlace};
    }
    // A stream that inflates to 16 MiB for an 8 x 8 picture: the 8 rows, and
    // nothing of the rest is inflated.
    Bytes raw = unfiltered(Bytes(64, 9), 8);
    // The 8 rows with their filter bytes are the first 72 bytes; the zeros after them are surplus,
    // which must not count as a problem.
    raw.resize(std::size_t{16} << 20, 0);
    const DecodedPng png = decode_png(make_png(ihdr_data(8, 8, 8, png_grey), {}, raw));
    EXPECT_EQ(png.problem, PngProblem::none);
    EXPECT_EQ(png.rows.size(), 8u);
    // A text that inflates past what the reader keeps.
    Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    // One byte more than the limit once inflated. The text before it is the keyword, its ending
    // zero and compression method 0, as zTXt lays them out.
    const Bytes zeros = deflated(Bytes(largest_png_chunk_cache + 1, 'a'));
    text.insert(text.end(), zeros.begin(), zeros.end());
    const Bytes bomb = make_png(ihdr_data(8, 1, 8, png_grey), {{"zTXt", text}}, unfiltered(Bytes(8, 0), 8));
    EXPECT_LT(bomb.size(), 100000u);
    EXPECT_EQ(decode_png(bomb).problem, PngProblem::chunk_too_large);
}

TEST(PngReader, TheAncillaryChunksKeptAreBoundedByCountTotalAndOneUnpacked) {
    // The whole rule of chunk_too_large: how many chunks are kept, how many
    // bytes together, and how far one compressed chunk unpacks. A plain
    // chunk is bounded by the total alone.
    const auto text_chunk = [](std::size_t length) {
        Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
        text.resize(length, 'a');
        return text;
    };
    const auto with_texts = [&](std::size_t count, std::size_t length) {
        const std::vector<PngChunk> chunks(count, PngChunk{"tEXt", text_chunk(length)});
        return make_png(ihdr_data(8, 1, 8, png_grey), chunks, unfiltered(Bytes(8, 0), 8));
    };
    const auto zipped_text = [&](std::size_t unpacked) {
        Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        const Bytes packed = deflated(Bytes(unpacked, 'a'));
        text.insert(text.end(), packed.begin(), packed.end());
        return make_png(ihdr_data(8, 1, 8, png_grey), {{"zTXt", text}}, unfiltered(Bytes(8, 0), 8));
    };
    const struct {
        const char* name;
        Bytes png;
        PngProblem problem;
    } cases[] = {
        {"as many texts as are kept", with_texts(largest_png_chunk_count, 15), PngProblem::none},
        {"one text more", with_texts(largest_png_chunk_count + 1, 15), PngProblem::chunk_too_large},
        {"one plain text of 7.9 MiB", with_texts(1, largest_png_chunk_cache - (std::size_t{100} << 10)),
         PngProblem::none},
        {"plain texts past the total", with_texts(3, largest_png_chunk_cache / 3 + 1024), PngProblem::chunk_too_large},
        {"a compressed text that unpacks within one chunk's bound", zipped_text(largest_png_unpacked_chunk - 4096),
         PngProblem::none},
        {"a compressed text that unpacks past it", zipped_text(largest_png_unpacked_chunk + 1),
         PngProblem::chunk_too_large},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_png(c.png).problem, c.problem) << c.name;
    }
}

}  // namespace
