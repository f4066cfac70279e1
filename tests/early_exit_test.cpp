// Every way a file can be refused, one case each, run through the program as
// a process under a 1 GiB address-space limit. Each must end with status 1,
// nothing on the error stream, no file left behind, its message at the end
// of the report, and the whole report as its golden text in
// tests/data/early_exits/ (QUADRELLE_WRITE_GOLDENS=1 rewrites them).

#include <gtest/gtest.h>

#include <cstdlib>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "process.h"
#include "report.h"

namespace {

// An ending that begins with this text is the stricter check: it shows that the report went from
// the heading straight to the refusal, with no other line between them.
const std::string heading = "\nBMP Decoding data...\n---------------------------------\n";
// The endings come from the program's own texts; the goldens hold them
// word for word.
const std::string truncated_headers = problem_text(BitmapProblem::truncated_headers);
const std::string os2_header = problem_text(BitmapProblem::unsupported_info_header);
const std::string truncated_palette = problem_text(BitmapProblem::truncated_palette);
const std::string bad_width = problem_text(BitmapProblem::unsupported_width);
const std::string truncated_pixels = problem_text(BitmapProblem::truncated_pixels);
const std::string too_many_pixels = problem_text(BitmapProblem::too_many_pixels);
const std::string compressed = problem_text(BitmapProblem::compressed);
const std::string wrong_format = problem_text(BitmapProblem::not_a_bitmap);

// problem_text takes the header for this message, so one is made here with just the depth set and
// the rest at their defaults. The field has 16 bits, which the largest depth used below, 65535,
// fills exactly.
std::string depth(int bits) {
    BitmapHeader header;
    header.bits_per_pixel = static_cast<std::uint16_t>(bits);
    return problem_text(BitmapProblem::unsupported_depth, header);
}

// A 16 x 2 picture: top line palette indices 0..15, bottom line 15..0.
Bytes good() {
    // At 4 bits a pixel a row of 16 takes 8 bytes, already a multiple of 4, so the rows need no
    // padding. These 16 bytes are all the pixel data, and losing one is enough to cut a row short.
    return make_bmp4(16, 2,
                     {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10});
}

// bytes is a copy, so the caller's picture stays as it was, and calls can be nested to change
// several fields, the inner one first.
Bytes with(std::size_t offset, std::uint32_t value, Bytes bytes = good()) {
    put_u32(bytes, offset, value);
    return bytes;
}

// Needed for bits_per_pixel, which is 2 bytes long and directly followed by the compression: a
// 4-byte write there would wipe half of a compression set by an inner call.
Bytes with16(std::size_t offset, std::uint16_t value, Bytes bytes = good()) {
    put_u16(bytes, offset, value);
    return bytes;
}

// length must not exceed the size of bytes, or the end iterator is invalid. In the cases below, 17
// leaves three of the four bytes of the info header's size, and 40 ends before the info header,
// begun at 14, is complete.
Bytes cut(const Bytes& bytes, std::size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// Just the 14 bytes of the file header and the 12 of the OS/2 info header, with nothing after
// them. The info-header-12 case instead changes only the size field of a longer file.
Bytes os2_bitmap() {
    Bytes bytes(26, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put_u32(bytes, bmp_field::info_header_size, 12);
    return bytes;
}

struct EarlyExit {
    const char* name;  // also the golden's file name
    Bytes file;
    std::string ending;  // how the report ends
};

// Where a file breaks more than one rule, the ending fixes which one is reported: 2 bits with
// compression 3 is refused for its depth, 24 bits with the same compression for the compression.
std::vector<EarlyExit> early_exits() {
    using namespace bmp_field;
    // The large sizes strain the arithmetic. 0x10000 by 0x10000 is 2 to the 32nd, which 32 bits
    // would hold as 0; a height of 0x80000000 is the lowest negative number, whose negation does
    // not fit in 32 signed bits; and 0x7FFFFFF8 is the largest positive width divisible by 8, so
    // it passes the width check and reaches the one on the rows.
    return {
        // Not a bitmap, or headers that cannot be read.
        {"not-bm", Bytes{'B', 'A', 0, 0}, "Analizing... " + wrong_format},
        {"bm-only", Bytes{'B', 'M'}, "BMP format detected!\n\n" + truncated_headers},
        {"header-cut-17", cut(good(), 17), "BMP format detected!\n\n" + truncated_headers},
        {"info-header-cut-40", cut(good(), 40), truncated_headers},
        {"info-header-size-max", with(info_header_size, 0xFFFFFFFF), truncated_headers},
        {"info-header-12-os2", os2_bitmap(), "BMP format detected!\n\n" + os2_header},
        {"info-header-12", with(info_header_size, 12), os2_header},
        // A palette past the end.
        {"colors-used-200", with(colors_used, 200), "BMP Used \"Active\" colors: 0\n\n" + truncated_palette},
        {"colors-used-max", with(colors_used, 0xFFFFFFFF), truncated_palette},
        // Compressions and depths, in the order they are refused.
        {"rle4-no-end", with(compression, 2), heading + truncated_pixels},
        {"rle4-no-end-row-skips", rle4_row_skips(8, 1, 2, false), truncated_pixels},
        {"rle4-8192x8193", rle4_row_skips(8192, 8193, 40), too_many_pixels},
        {"rle4-2g-x-2g", rle4_row_skips(0x7FFFFFF8, 0x7FFFFFFF, 40), too_many_pixels},
        {"rle8-no-end", with16(bits_per_pixel, 8, with(compression, 1)), heading + truncated_pixels},
        {"rle8-8192x8193", with16(bits_per_pixel, 8, with(compression, 1, rle4_row_skips(8192, 8193, 40))),
         too_many_pixels},
        {"rle4-at-8-bits", with16(bits_per_pixel, 8, with(compression, 2)), heading + compressed},
        {"bit-fields-32-bits-rows-past-end", with16(bits_per_pixel, 32, with(compression, 3)),
         heading + truncated_pixels},
        {"alpha-bit-fields-16-bits-rows-past-end", with16(bits_per_pixel, 16, with(compression, 6)),
         heading + truncated_pixels},
        {"alpha-bit-fields-mask-cut", cut(with16(bits_per_pixel, 32, with(compression, 6, with(colors_used, 0))), 68),
         heading + truncated_headers},
        {"bit-fields-2-bits", with16(bits_per_pixel, 2, with(compression, 3)), heading + depth(2)},
        {"bit-fields-24-bits", with16(bits_per_pixel, 24, with(compression, 3)), heading + compressed},
        {"bit-fields-4-bits", with(compression, 3), heading + compressed},
        {"alpha-bit-fields-1-bit", with16(bits_per_pixel, 1, with(compression, 6)), heading + compressed},
        {"bit-fields-8-bits", with16(bits_per_pixel, 8, with(compression, 3)), heading + compressed},
        {"compression-1", with(compression, 1), heading + compressed},
        {"compression-4", with(compression, 4), heading + compressed},
        {"compression-max", with(compression, 0xFFFFFFFF), heading + compressed},
        {"bits-0", with16(bits_per_pixel, 0), heading + depth(0)},
        {"bits-2", with16(bits_per_pixel, 2), heading + depth(2)},
        {"bits-24-rows-past-end", with16(bits_per_pixel, 24), heading + truncated_pixels},
        {"bits-48", with16(bits_per_pixel, 48), heading + depth(48)},
        {"bits-65535", with16(bits_per_pixel, 65535), heading + depth(65535)},
        // Widths the screen cannot take.
        {"width-4", with(width, 4), heading + bad_width},
        {"width-12", with(width, 12), heading + bad_width},
        {"width-negative", with(width, 0xFFFFFFF0), heading + bad_width},
        {"width-max", with(width, 0x7FFFFFFF), heading + bad_width},
        // Rows past the end, whatever the sizes multiply to.
        {"rows-past-end", cut(good(), good().size() - 1), heading + truncated_pixels},
        {"rows-past-end-8-bits", with16(bits_per_pixel, 8), heading + truncated_pixels},  // 32 bytes of rows, 16 there
        {"height-max", with(height, 0x7FFFFFFF), heading + truncated_pixels},
        {"height-min", with(height, 0x80000000), heading + truncated_pixels},
        {"width-x-height-past-32-bits", with(height, 0x10000, with(width, 0x10000)), heading + truncated_pixels},
        {"width-x-height-largest", with(height, 0x80000000, with(width, 0x7FFFFFF8)), heading + truncated_pixels},
        {"width-x-height-largest-positive", with(height, 0x7FFFFFFF, with(width, 0x7FFFFFF8)),
         heading + truncated_pixels},
        {"data-offset-max", with(data_offset, 0xFFFFFFFF), heading + truncated_pixels},
    };
}

TEST(EarlyExit, EveryRefusalEndsWithItsMessageAndItsGoldenReport) {
    // Being set at all is what counts: an empty value or 0 turns rewriting on as well.
    const bool write_goldens = std::getenv("QUADRELLE_WRITE_GOLDENS") != nullptr;
    for (const EarlyExit& c : early_exits()) {
        TempDir dir;
        write_file(dir.file("pic.bmp"), c.file);
        // Sizes claimed by a header must be refused before memory is taken for them: at 8 bytes a
        // row the height-max case claims about 16 GiB, far over the limit.
        const ProcessResult r = run_quadrelle(dir.path, {"pic.bmp"}, memory_limit());
        const std::string golden = source_path("tests/data/early_exits/") + c.name + ".txt";
        // Done before the checks, so in a rewriting run the comparison with the golden meets the
        // text just written. The status, the ending, the error stream and the listing still judge
        // the run.
        if (write_goldens) {
            write_file(golden, Bytes(r.out.begin(), r.out.end()));
        }
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        EXPECT_TRUE(r.out.ends_with(c.ending)) << c.name << ":\n" << r.out;
        EXPECT_EQ(r.out, read_text(golden)) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.bmp"}) << c.name;
    }
}

}  // namespace
