// Files built to break a converter, run through the program as a process
// under a 1 GiB address-space limit: each must end with status 1, without a
// crash, an allocation the file does not justify, or any file left behind.
// (early_exit_test.cpp holds one file for every refusal.)

#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap_fixture.h"
#include "picture_limits.h"
#include "process.h"

namespace {

Bytes good() { return make_bmp4(16, 2, filled_rows(16, 2, 0x5D)); }

// Each file cut at every length must be refused, without a sprite.
void cut_at_every_length(const std::vector<Bytes>& files) {
    for (const Bytes& whole : files) {
        TempDir dir;
        for (std::size_t length = 0; length < whole.size(); ++length) {
            write_file(dir.file("cut.bmp"), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            const ProcessResult r = run_quadrelle(dir.path, {"cut.bmp", "1"}, memory_limit());
            ASSERT_EQ(r.status, 1) << length << " bytes:\n" << r.out << r.err;
            ASSERT_EQ(r.err, "") << length;
            ASSERT_EQ(r.out.find("sucsefully"), std::string::npos) << length;
            ASSERT_EQ(list_tree(dir.path), std::vector<std::string>{"cut.bmp"}) << length;
        }
    }
}

TEST(Hostile, AValidBitmapCutAtEveryLength) {
    // 4-bit, with both header lengths, RLE4 and 1-bit, as GIMP saves them.
    cut_at_every_length({good(), with_info_header_size(good(), 124),
                         read_file(source_path("tests/data/gimp/colours-rle4.bmp")),
                         read_file(source_path("tests/data/gimp/mask-1bit.bmp"))});
}

TEST(Hostile, AnEightBitBitmapCutAtEveryLength) {
    // RLE8 as GIMP saves it, and 8-bit rows as mtPaint does.
    cut_at_every_length({read_file(source_path("tests/data/gimp/screen-rle8.bmp")),
                         read_file(source_path("tests/data/editors/mtpaint-8bit.bmp"))});
}

TEST(Hostile, AFileTooLargeForMemoryIsAMessageAndStatusOne) {
    if (memory_limit().empty()) {
        GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
    }
    // 150 MiB, sparse, under a 128 MiB limit: the file cannot be loaded.
    TempDir dir;
    write_file(dir.file("huge.bmp"), good());
    std::filesystem::resize_file(dir.file("huge.bmp"), 150u << 20);
    const ProcessResult r = run_quadrelle(dir.path, {"huge.bmp"}, "ulimit -v 131072");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with("File: huge.bmp\nError: not enough memory!\n")) << r.out;
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"huge.bmp"});
}

TEST(Hostile, AFileLargerThanAnyPictureIsRefusedBeforeItIsRead) {
    // A sparse file one byte over the bound is refused unread, without a
    // buffer for it (the 1 GiB limit would not stop one of 288 MiB). At the
    // bound it is read, and what it holds is judged.
    TempDir dir;
    for (const std::uint64_t length : {largest_input_bytes + 1, std::uint64_t{4} << 30}) {
        write_file(dir.file("huge.bmp"), good());
        std::filesystem::resize_file(dir.file("huge.bmp"), length);
        const ProcessResult r = run_quadrelle(dir.path, {"huge.bmp"}, memory_limit().empty() ? "" : "ulimit -v 65536");
        EXPECT_EQ(r.status, 1) << length;
        EXPECT_TRUE(
            r.out.ends_with("File: huge.bmp\nSorry! The file is larger than any picture this program "
                            "converts (301989888 bytes)!\n"))
            << r.out;
    }
    std::filesystem::resize_file(dir.file("huge.bmp"), largest_input_bytes);
    const ProcessResult r = run_quadrelle(dir.path, {"huge.bmp"}, memory_limit());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.ends_with("File sucsefully written:\nsizeX/8, sizeY, blocks #c000,#4000,#e000,#6000\n"));
}

TEST(Hostile, TheMemoryLimitStillLetsAGoodFileThrough) {
    // Guards the tests under the memory limit, here and in
    // early_exit_test.cpp: their failures must come from the checks, not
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
