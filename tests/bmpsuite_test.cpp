// The images of a public BMP test suite (good, questionable and bad files),
// each run through the program as a process. Its pictures are 127 pixels
// wide, a width the converter does not take, so each must end with status
// 1, no sprite and nothing on the error stream; and where the header report
// is printed, it must show the file's own fields. Widened to 128 pixels, its
// 1-bit, 4-bit and RLE4 pictures convert.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <filesystem>

#include "bmp_header.h"
#include "bitmap_fixture.h"
#include "png_fixture.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

const fs::path suite = QUADRELLE_BMP_SUITE;

std::vector<fs::path> suite_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(suite)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string line(const char* format, std::uint32_t value) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<int>(static_cast<std::int32_t>(value)));
    return text;
}

// The report's lines, worked out from the file's bytes.
std::vector<std::string> expected_lines(const Bytes& b) {
    const std::uint32_t file_size = get_u32(b, bmp_field::file_size);
    return {
        line("BMP file size: %d kb\n", static_cast<std::uint32_t>((std::uint64_t{file_size} + 1023) / 1024)),
        line("BMP Width: %d px\n", get_u32(b, bmp_field::width)),
        line("BMP Heigth: %d px\n", get_u32(b, bmp_field::height)),
        line("BMP Layers: %d\n", get_u32(b, bmp_field::planes) & 0xFFFF),
        line("BMP Bits/Pixel: %d\n", get_u32(b, bmp_field::bits_per_pixel) & 0xFFFF),
        line("BMP Compress type: %d (0-NO, 1-RLE8, 2 - RLE4)\n", get_u32(b, bmp_field::compression)),
        line("BMP Compress size: %d\n", get_u32(b, bmp_field::image_size)),
        line("BMP Horizontal resolution: %d\n", get_u32(b, bmp_field::x_resolution)),
        line("BMP Vertical resolution: %d\n", get_u32(b, bmp_field::y_resolution)),
        line("BMP Used colors: %d\n", get_u32(b, bmp_field::colors_used)),
        line("BMP Used \"Active\" colors: %d\n", get_u32(b, bmp_field::colors_important)),
    };
}

TEST(BmpSuite, EveryImageIsRejectedCleanlyWithATrueReport) {
    if (!fs::is_directory(suite)) {
        GTEST_SKIP() << "no BMP suite at " << suite;
    }
    int reported = 0;
    const std::vector<fs::path> files = suite_files();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        TempDir dir;
        fs::copy_file(file, dir.file("pic.bmp"));
        const ProcessResult r = run_quadrelle(dir.path, {"pic.bmp"}, memory_limit());
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        EXPECT_EQ(r.status, 1) << name << ":\n" << r.out;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.bmp"}) << name;
        if (r.out.find("BMP header:\n") != std::string::npos) {
            ++reported;
            for (const std::string& expected : expected_lines(read_file(file.string()))) {
                EXPECT_NE(r.out.find(expected), std::string::npos) << name << ": no line " << expected << r.out;
            }
        }
    }
    // Most of the suite has a Windows header the report can be made from.
    EXPECT_GT(reported, 60) << "of " << files.size();
}

Bytes widened(const std::string& name) {
    Bytes bytes = read_file((suite / name).string());
    put_u32(bytes, bmp_field::width, 128);  // each stored row already holds 128 pixels, the last one padding
    return bytes;
}

TEST(BmpSuite, WidenedOneFourAndEightBitAndRunLengthEncodedPicturesConvert) {
    if (!fs::is_directory(suite)) {
        GTEST_SKIP() << "no BMP suite at " << suite;
    }
    TempDir dir;
    const char* const names[] = {"g/pal1.bmp",     "g/pal1bg.bmp",         "g/pal1wb.bmp",      "g/pal4.bmp",
                                 "g/pal4gs.bmp",   "g/pal4rle.bmp",        "q/pal4rletrns.bmp", "q/pal4rlecut.bmp",
                                 "b/badrle4.bmp",  "b/badrle4bis.bmp",     "b/badrle4ter.bmp",  "g/pal8.bmp",
                                 "g/pal8-0.bmp",   "g/pal8gs.bmp",         "g/pal8rle.bmp",     "g/pal8topdown.bmp",
                                 "g/pal8v4.bmp",   "g/pal8v5.bmp",         "q/pal8rletrns.bmp", "q/pal8rlecut.bmp",
                                 "q/pal8offs.bmp", "q/pal8oversizepal.bmp"};
    for (const char* const name : names) {
        write_file(dir.file("pic.bmp"), widened(name));
        const ProcessResult r = run_quadrelle(dir.path, {"pic.bmp"}, memory_limit());
        EXPECT_EQ(r.status, 0) << name << ":\n" << r.out;
        EXPECT_EQ(read_file(dir.file("pic.spr")).size(), 2u + 128 * 64 / 2) << name;
    }
    // The same picture, run-length encoded and not, top-down, with other
    // headers or palette sizes: the same sprite (an RLE stream leaves the
    // 128th column unset, index 0, and the rows' padding is 0).
    const std::pair<const char*, const char*> same[] = {
        {"g/pal4rle.bmp", "g/pal4.bmp"}, {"g/pal8rle.bmp", "g/pal8.bmp"}, {"g/pal8topdown.bmp", "g/pal8.bmp"},
        {"g/pal8v5.bmp", "g/pal8.bmp"},  {"g/pal8-0.bmp", "g/pal8.bmp"},  {"q/pal8oversizepal.bmp", "g/pal8.bmp"},
    };
    for (const auto& [one, other] : same) {
        write_file(dir.file("one.bmp"), widened(one));
        write_file(dir.file("other.bmp"), widened(other));
        ASSERT_EQ(run_quadrelle(dir.path, {"one.bmp"}).status, 0) << one;
        ASSERT_EQ(run_quadrelle(dir.path, {"other.bmp"}).status, 0) << other;
        EXPECT_EQ(read_file(dir.file("one.spr")), read_file(dir.file("other.spr"))) << one << " and " << other;
    }
}

// A true-colour picture of the suite cut to its first 120 columns, each
// stored row then 120 pixels: a width that converts.
Bytes cut_to_120(const std::string& name) {
    const Bytes bytes = read_file((suite / name).string());
    const std::uint32_t width = get_u32(bytes, bmp_field::width);
    const std::int32_t height = static_cast<std::int32_t>(get_u32(bytes, bmp_field::height));
    const std::uint32_t bits = get_u32(bytes, bmp_field::bits_per_pixel) & 0xFFFF;
    const std::uint32_t offset = get_u32(bytes, bmp_field::data_offset);
    const std::size_t stride = (std::size_t{width} * bits + 31) / 32 * 4, kept = 120 * bits / 8;
    Bytes out(bytes.begin(), bytes.begin() + offset);
    for (std::int32_t r = 0; r < (height < 0 ? -height : height); ++r) {
        const auto row = bytes.begin() + static_cast<std::ptrdiff_t>(offset + r * stride);
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(kept));
    }
    put_u32(out, bmp_field::width, 120);
    return out;
}

// The report's list of a picture's colours, each with the screen colour it
// became and its count, from its count line to the files written.
std::string colour_list(const std::string& report) {
    const std::size_t from = report.find("Colours in the picture:"), to = report.find("File sucsefully written:");
    return from == std::string::npos || to == std::string::npos || to < from ? "none" : report.substr(from, to - from);
}

// The first COLUMNS pixels of each row, top row first, of a bottom-up BMP
// of 16 or 32 bits a pixel with its colour masks in a header of 52 bytes or
// more, as RGBA: a channel of n bits v becomes round(v x 255 / (2^n - 1)),
// no alpha mask opaque. Read from the file's bytes by hand, for the forms
// no other decoder here reads as this program must.
Bytes bit_field_pixels(const Bytes& file, std::uint32_t columns) {
    const auto u32 = [&file](std::size_t at) {
        return std::uint32_t{file[at]} | std::uint32_t{file[at + 1]} << 8 | std::uint32_t{file[at + 2]} << 16 |
               std::uint32_t{file[at + 3]} << 24;
    };
    const std::uint32_t offset = u32(10), width = u32(18), height = u32(22), bits = u32(28) & 0xFFFF;
    const std::array<std::uint32_t, 4> masks{u32(54), u32(58), u32(62), u32(66)};
    const std::size_t stride = (std::size_t{width} * bits + 31) / 32 * 4;
    Bytes out;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::size_t row = offset + (height - 1 - y) * stride;
        for (std::uint32_t x = 0; x < columns; ++x) {
            const std::size_t at = row + x * bits / 8;
            const std::uint32_t pixel = bits == 16 ? (u32(at) & 0xFFFF) : u32(at);
            for (const std::uint32_t mask : masks) {
                if (mask == 0) {
                    out.push_back(255);
                    continue;
                }
                const std::uint64_t top = (std::uint64_t{1} << std::popcount(mask)) - 1;
                const std::uint64_t v = (pixel & mask) >> std::countr_zero(mask);
                out.push_back(static_cast<std::uint8_t>((v * 255 + top / 2) / top));
            }
        }
    }
    return out;
}

// The suite's true-colour pictures in every form it has (BI_RGB, colour
// masks in and after the header, masks of 10 and 11 bits, alpha bit fields,
// a palette the pixels do not use, top-down) convert, and those that hold
// their colours at 8 bits or more a channel give the 24-bit picture's sprite.
TEST(BmpSuite, TrueColourPicturesCutToAWholeWidthConvert) {
    if (!fs::is_directory(suite)) {
        GTEST_SKIP() << "no BMP suite at " << suite;
    }
    TempDir dir;
    write_file(dir.file("rgb24.bmp"), cut_to_120("g/rgb24.bmp"));
    ASSERT_EQ(run_quadrelle(dir.path, {"rgb24.bmp"}).status, 0);
    const Bytes expected = read_file(dir.file("rgb24.spr"));
    const char* const same[] = {"g/rgb24pal.bmp",       "g/rgb32.bmp",     "g/rgb32bf.bmp",      "g/rgb32bfdef.bmp",
                                "q/rgb24largepal.bmp",  "q/rgb24prof.bmp", "q/rgb24lprof.bmp",   "q/rgb32-xbgr.bmp",
                                "q/rgb32fakealpha.bmp", "q/rgb32h52.bmp",  "q/rgb32-111110.bmp", "q/rgb32-7187.bmp"};
    for (const char* const name : same) {
        write_file(dir.file("pic.bmp"), cut_to_120(name));
        const ProcessResult r = run_quadrelle(dir.path, {"pic.bmp"}, memory_limit());
        EXPECT_EQ(r.status, 0) << name << ":\n" << r.out;
        EXPECT_EQ(read_file(dir.file("pic.spr")), expected) << name;
    }
    // The forms of fewer than 8 bits a channel, of odd masks and of alpha:
    // each against the same pixels as ImageMagick decodes them, written as
    // an RGBA PNG and converted, with -t alpha for those with alpha (sprite
    // and mask both). ImageMagick gives a channel of n < 8 bits as its value
    // shifted to the top of the byte; this program scales it to
    // round(v x 255 / (2^n - 1)), which the test does to the value it
    // reads back. The channel widths are red, green, blue, alpha. (Where
    // its top 8 bits of a wider channel and the rounding differ, the
    // pictures here give the same screen colours.)
    const struct {
        const char* name;
        std::array<unsigned, 4> widths;  // 0: none
    } others[] = {
        {"g/rgb16.bmp", {5, 5, 5, 0}},         {"g/rgb16-565.bmp", {5, 6, 5, 0}},
        {"g/rgb16-565pal.bmp", {5, 6, 5, 0}},  {"g/rgb16bfdef.bmp", {5, 5, 5, 0}},
        {"q/rgb16-231.bmp", {2, 3, 1, 0}},     {"q/rgb16-3103.bmp", {3, 10, 3, 0}},
        {"q/rgb16faketrns.bmp", {5, 5, 5, 0}}, {"q/rgba16-4444.bmp", {4, 4, 4, 4}},
        {"q/rgba16-5551.bmp", {5, 5, 5, 1}},   {"q/rgba32-81284.bmp", {8, 12, 8, 4}},
        {"q/rgba32h56.bmp", {8, 8, 8, 8}},     {"q/rgba32-1.bmp", {8, 8, 8, 8}},
    };
    // The picture PIXELS (RGBA, 120 x 64) as an RGBA PNG gives the sprite,
    // and with ALPHA the mask, of the suite's file NAME; with EXACT, the
    // report's list of the picture's colours is the same too.
    const auto expect_same_as_png = [&dir](const char* name, const Bytes& pixels, bool alpha, bool exact) {
        SCOPED_TRACE(name);
        write_file(dir.file("pic.bmp"), cut_to_120(name));
        write_file(dir.file("same.png"),
                   make_png(ihdr_data(120, 64, 8, png_rgb_alpha), {}, unfiltered(pixels, 120 * 4)));
        std::vector<std::string> bmp_args, png_args;
        if (alpha) {
            bmp_args = png_args = {"-t", "alpha"};
        }
        bmp_args.push_back("pic.bmp");
        png_args.push_back("same.png");
        const ProcessResult r = run_quadrelle(dir.path, bmp_args, memory_limit());
        ASSERT_EQ(r.status, 0) << r.out;
        const ProcessResult png = run_quadrelle(dir.path, png_args);
        ASSERT_EQ(png.status, 0);
        EXPECT_EQ(read_file(dir.file("pic.spr")), read_file(dir.file("same.spr")));
        if (exact) {
            EXPECT_EQ(colour_list(r.out), colour_list(png.out));
        }
        if (alpha) {
            EXPECT_EQ(read_file(dir.file("pic.msk")), read_file(dir.file("same.msk")));
        }
    };
    // The forms of 9, 10 and 17 bits a channel, which ImageMagick reads in
    // a way of its own (a 1-bit channel as half its range, a 9-bit one as
    // its value shifted to the top of the byte and no further): against
    // their pixels decoded here from the file's own masks.
    for (const char* const name : {"q/rgba16-1924.bmp", "q/rgba32-1010102.bmp", "q/rgba32-61754.bmp"}) {
        expect_same_as_png(name, bit_field_pixels(read_file((suite / name).string()), 120), true, true);
    }
    if (std::system("convert -version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick)";
    }
    for (const auto& c : others) {
        // The whole file, as the suite has it, its first 120 columns.
        fs::copy_file(suite / c.name, dir.file("whole.bmp"), fs::copy_options::overwrite_existing);
        const std::string command =
            "cd " + shell_quote(dir.path) + " && convert whole.bmp -crop 120x64+0+0 +repage -depth 8 rgba:pixels.rgba";
        ASSERT_EQ(std::system(command.c_str()), 0);
        Bytes pixels = read_file(dir.file("pixels.rgba"));
        ASSERT_EQ(pixels.size(), std::size_t{120} * 64 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const unsigned n = c.widths[i % 4];
            if (n == 0) {
                pixels[i] = 255;  // no alpha: opaque
            } else if (n < 8) {
                const unsigned v = pixels[i] >> (8 - n);
                pixels[i] = static_cast<std::uint8_t>((v * 255 + ((1u << n) - 1) / 2) / ((1u << n) - 1));
            }
        }
        const bool wide = std::any_of(c.widths.begin(), c.widths.end(), [](unsigned n) { return n > 8; });
        expect_same_as_png(c.name, pixels, c.widths[3] != 0, !wide);
    }
    // Alpha bit fields (BI_ALPHABITFIELDS), which ImageMagick does not read:
    // the same picture as with its alpha in a 56-byte header's mask.
    write_file(dir.file("h56.bmp"), cut_to_120("q/rgba32h56.bmp"));
    write_file(dir.file("abf.bmp"), cut_to_120("q/rgba32abf.bmp"));
    ASSERT_EQ(run_quadrelle(dir.path, {"-t", "alpha", "h56.bmp"}).status, 0);
    ASSERT_EQ(run_quadrelle(dir.path, {"-t", "alpha", "abf.bmp"}).status, 0);
    EXPECT_EQ(read_file(dir.file("abf.spr")), read_file(dir.file("h56.spr")));
    EXPECT_EQ(read_file(dir.file("abf.msk")), read_file(dir.file("h56.msk")));
}

}  // namespace
