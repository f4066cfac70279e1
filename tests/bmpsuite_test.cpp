// The images of a public BMP test suite (good, questionable and bad files),
// each run through the program as a process. Its pictures are 127 pixels
// wide, a width the converter does not take, so each must end with status
// 1, no sprite and nothing on the error stream; and where the header report
// is printed, it must show the file's own fields. Widened to 128 pixels, its
// 1-bit, 4-bit and RLE4 pictures convert.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "bmp_header.h"
#include "bitmap_fixture.h"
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
    const char* const names[] = {"g/pal1.bmp",   "g/pal1bg.bmp",     "g/pal1wb.bmp",    "g/pal4.bmp",
                                 "g/pal4gs.bmp", "g/pal4rle.bmp",    "q/pal4rletrns.bmp", "q/pal4rlecut.bmp",
                                 "b/badrle4.bmp", "b/badrle4bis.bmp", "b/badrle4ter.bmp",
                                 "g/pal8.bmp",   "g/pal8-0.bmp",     "g/pal8gs.bmp",    "g/pal8rle.bmp",
                                 "g/pal8topdown.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp",   "q/pal8rletrns.bmp",
                                 "q/pal8rlecut.bmp",  "q/pal8offs.bmp", "q/pal8oversizepal.bmp"};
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
        {"g/pal4rle.bmp", "g/pal4.bmp"},      {"g/pal8rle.bmp", "g/pal8.bmp"}, {"g/pal8topdown.bmp", "g/pal8.bmp"},
        {"g/pal8v5.bmp", "g/pal8.bmp"},       {"g/pal8-0.bmp", "g/pal8.bmp"},  {"q/pal8oversizepal.bmp", "g/pal8.bmp"},
    };
    for (const auto& [one, other] : same) {
        write_file(dir.file("one.bmp"), widened(one));
        write_file(dir.file("other.bmp"), widened(other));
        ASSERT_EQ(run_quadrelle(dir.path, {"one.bmp"}).status, 0) << one;
        ASSERT_EQ(run_quadrelle(dir.path, {"other.bmp"}).status, 0) << other;
        EXPECT_EQ(read_file(dir.file("one.spr")), read_file(dir.file("other.spr"))) << one << " and " << other;
    }
}

}  // namespace
