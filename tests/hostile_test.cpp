// Files built to break a converter, run through the program as a process
// under a 1 GiB address-space limit: each must end with its message and
// status 1, without a crash, an allocation the file does not justify, or any
// file left behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "bmp_header.h"
#include "bitmap_fixture.h"
#include "process.h"

namespace {

const char* const truncated_headers = "Error: the file is truncated, its headers are incomplete!\n";
const char* const os2_header = "Sorry! Info headers shorter than 40 bytes (OS/2 bitmaps) not supported!\n";
const char* const truncated_palette = "Error: the file is truncated, the palette runs past its end!\n";
const char* const bad_width = "Sorry! The width must be a positive multiple of 8 pixels!\n";
const char* const truncated_pixels = "Error: the file is truncated, the pixel data runs past its end!\n";
const char* const too_many_pixels = "Sorry! The picture must have at most 67108864 pixels (8192 x 8192)!\n";
const char* const compressed = "Sorry! Compressed data not supporded yet!...";
const char* const depth_0 = "Sorry! Only 1-bit and 4-bit bitmaps can be converted, this one has 0 bits per pixel!\n";
const char* const depth_65535 =
    "Sorry! Only 1-bit and 4-bit bitmaps can be converted, this one has 65535 bits per pixel!\n";

Bytes good() {
    return make_bmp4(16, 2, filled_rows(16, 2, 0x5D));
}

Bytes with(std::size_t offset, std::uint32_t value, Bytes bytes = good()) {
    put_u32(bytes, offset, value);
    return bytes;
}

Bytes with16(std::size_t offset, std::uint16_t value) {
    Bytes bytes = good();
    put_u16(bytes, offset, value);
    return bytes;
}

// A 4-bit RLE bitmap whose stream skips `skips` times over 255 rows, then
// ends, or not.
Bytes rle4_row_skips(std::uint32_t width, std::uint32_t height, unsigned skips, bool ended = true) {
    Bytes bytes = make_bmp4(8, 0, {});
    put_u32(bytes, bmp_field::width, width);
    put_u32(bytes, bmp_field::height, height);
    put_u32(bytes, bmp_field::compression, 2);
    for (unsigned i = 0; i < skips; ++i) {
        bytes.insert(bytes.end(), {0, 2, 0, 255});
    }
    if (ended) {
        bytes.insert(bytes.end(), {0, 1});
    }
    return bytes;
}

struct Hostile {
    const char* name;
    Bytes file;
    const char* ending;  // how the report must end
};

TEST(Hostile, EveryFileEndsWithItsMessageAndStatusOne) {
    const Hostile cases[] = {
        {"width 0x7fffffff", with(bmp_field::width, 0x7FFFFFFF), bad_width},
        {"height 0x7fffffff", with(bmp_field::height, 0x7FFFFFFF), truncated_pixels},
        {"height -0x80000000", with(bmp_field::height, 0x80000000), truncated_pixels},
        {"width x height past 32 bits", with(bmp_field::height, 0x10000, with(bmp_field::width, 0x10000)), truncated_pixels},
        {"width x height, the largest", with(bmp_field::height, 0x80000000, with(bmp_field::width, 0x7FFFFFF8)), truncated_pixels},
        {"width x height, largest positive", with(bmp_field::height, 0x7FFFFFFF, with(bmp_field::width, 0x7FFFFFF8)), truncated_pixels},
        {"negative width", with(bmp_field::width, 0xFFFFFFF0), bad_width},
        {"data offset 0xffffffff", with(bmp_field::data_offset, 0xFFFFFFFF), truncated_pixels},
        {"info header size 0xffffffff", with(bmp_field::info_header_size, 0xFFFFFFFF), truncated_headers},
        {"info header size 12", with(bmp_field::info_header_size, 12), os2_header},
        {"colors used 0xffffffff, tiny file", with(bmp_field::colors_used, 0xFFFFFFFF), truncated_palette},
        {"bits per pixel 0", with16(bmp_field::bits_per_pixel, 0), depth_0},
        {"bits per pixel 65535", with16(bmp_field::bits_per_pixel, 65535), depth_65535},
        {"compression 1", with(bmp_field::compression, 1), compressed},
        {"compression 2, no end of bitmap", with(bmp_field::compression, 2), truncated_pixels},
        {"compression 3", with(bmp_field::compression, 3), compressed},
        {"compression 0xffffffff", with(bmp_field::compression, 0xFFFFFFFF), compressed},
        {"BM and nothing else", Bytes{'B', 'M'}, truncated_headers},
        {"RLE4, 8192 x 8193 in a few bytes", rle4_row_skips(8192, 8193, 40), too_many_pixels},
        {"RLE4, 2^31 x 2^31 in a few bytes", rle4_row_skips(0x7FFFFFF8, 0x7FFFFFFF, 40), too_many_pixels},
        {"RLE4, no end of bitmap", rle4_row_skips(8, 1, 2, false), truncated_pixels},
    };
    for (const Hostile& c : cases) {
        TempDir dir;
        write_file(dir.file("evil.bmp"), c.file);
        const ProcessResult r = run_quadrelle(dir.path, {"evil.bmp"}, memory_limit());
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        EXPECT_TRUE(r.out.ends_with(c.ending)) << c.name << ":\n" << r.out;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"evil.bmp"}) << c.name;
    }
}

TEST(Hostile, AValidBitmapCutAtEveryLength) {
    // 4-bit, with both header lengths, RLE4 and 1-bit, as GIMP saves them.
    for (const Bytes& whole : {good(), with_info_header_size(good(), 124),
                               read_file(source_path("tests/data/gimp/colours-rle4.bmp")),
                               read_file(source_path("tests/data/gimp/mask-1bit.bmp"))}) {
        TempDir dir;
        for (std::size_t length = 0; length < whole.size(); ++length) {
            write_file(dir.file("cut.bmp"), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            const ProcessResult r = run_quadrelle(dir.path, {"cut.bmp", "1"}, memory_limit());
            ASSERT_EQ(r.status, 1) << length << " bytes:\n" << r.out << r.err;
            ASSERT_EQ(r.err, "") << length;
            ASSERT_EQ(list_tree(dir.path), std::vector<std::string>{"cut.bmp"}) << length;
        }
    }
}

TEST(Hostile, AFileTooLargeForMemoryIsAMessageAndStatusOne) {
    if (memory_limit().empty()) {
        GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
    }
    // 256 MiB, sparse, under a 128 MiB limit: the file cannot be loaded.
    TempDir dir;
    write_file(dir.file("huge.bmp"), good());
    std::filesystem::resize_file(dir.file("huge.bmp"), 256u << 20);
    const ProcessResult r = run_quadrelle(dir.path, {"huge.bmp"}, "ulimit -v 131072");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with("File: huge.bmp\nError: not enough memory!\n")) << r.out;
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"huge.bmp"});
}

TEST(Hostile, TheMemoryLimitStillLetsAGoodFileThrough) {
    // Guards the table above: its failures must come from the checks, not
    // from a limit that breaks every run. The largest RLE4 picture, 40 bytes
    // of row skips, still converts under it.
    TempDir dir;
    write_file(dir.file("good.bmp"), good());
    EXPECT_EQ(run_quadrelle(dir.path, {"good.bmp"}, memory_limit()).status, 0);
    write_file(dir.file("skips.bmp"), rle4_row_skips(8192, 8192, 40));
    EXPECT_EQ(run_quadrelle(dir.path, {"skips.bmp"}, memory_limit()).status, 0);
    EXPECT_EQ(std::filesystem::file_size(dir.file("skips.spr")), 2u + 8192 * 8192 / 2);
}

}  // namespace
