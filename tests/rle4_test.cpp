/*
 * Feeds short, hand-written command streams to decode_rle4 and checks the problem it returns and
 * the pixels it sets. Each stream is joined from single commands by cat and handed to decode,
 * which wraps it in a small file and header and copies the result out. Tables of cases cover
 * drawing and clipping first, then streams that end too early, then sizes that must be refused
 * before any command is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bitmap_fixture.h"
#include "rle4.h"

namespace {

const Bytes eol{0, 0};  // end of line
const Bytes eob{0, 1};  // end of bitmap

struct Decoded {
    BitmapProblem problem;
    Bytes pixels;  // top line first, width / 2 bytes a line
};

// Decodes `stream`, placed after a few bytes of something else, as a
// width x height picture.
Decoded decode(std::int32_t width, std::int32_t height, const Bytes& stream) {
    // The six filler bytes make the data offset matter: a decoder that started at the beginning of
    // the file would take 0xEE for a command.
    Bytes file(6 + stream.size(), 0xEE);
    std::copy(stream.begin(), stream.end(), file.begin() + 6);
    BitmapHeader h;
    h.data_offset = 6;
    h.width = width;
    h.height = height;
    h.bits_per_pixel = 4;
    h.compression = compression_rle4;
    // Too large for a bare end of bitmap and too small for the streams that draw, so relying on it
    // would go wrong either way.
    h.image_size = 3;  // never trusted
    PixelBuffer pixels;
    const BitmapProblem problem = decode_rle4(image_of(file), h, pixels);
    // The decoder must have run before this copy; the bytes are copied because the buffer ends
    // with this function.
    return {problem, Bytes(pixels.data.get(), pixels.data.get() + pixels.size)};
}

// In braces, {5, 0x12} is a command of the two bytes 5 and 0x12, whereas Bytes(8, 0) in
// parentheses is eight zeros.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Each line is 8 pixels, or 4 bytes, wide. With a positive height the first stored row is the
// bottom one, so it fills the last 4 bytes expected. In the delta case {0, 2, 3, 1} moves to
// column 3 of the row above, and the run of two 7s sets columns 3 and 4: 0x07, 0x70. In the case
// of a run past the row's end, six 0s leave room for two 5s, and the other four are dropped.
TEST(Rle4, EachCommandSetsItsPixels) {
    const struct {
        const char* name;
        std::int32_t height;
        Bytes stream;
        Bytes pixels;  // top line first
    } cases[] = {
        {"a run alternates the nibbles, high first", 1, cat({{5, 0x12}, eob}), {0x12, 0x12, 0x10, 0x00}},
        {"runs follow one another", 1, cat({{3, 0xAB}, {3, 0xCD}, eob}), {0xAB, 0xAC, 0xDC, 0x00}},
        {"absolute pixels, odd count, padded to an even byte count", 1,
         cat({{0, 3, 0x12, 0x30}, {0, 5, 0x45, 0x67, 0x80, 0xFF}, eob}), {0x12, 0x34, 0x56, 0x78}},
        {"absolute pixels, an even byte count needs no padding", 1, cat({{0, 4, 0x9A, 0xBC}, {2, 0x11}, eob}),
         {0x9A, 0xBC, 0x11, 0x00}},
        {"end of line: next stored row (the line above), column 0", 2, cat({{2, 0x11}, eol, {1, 0x20}, eob}),
         {0x20, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00}},
        {"a delta moves right and up", 2, cat({{0, 2, 3, 1}, {2, 0x77}, eob}),
         {0x00, 0x07, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"unset pixels are index 0", 2, cat({eol, eob}), Bytes(8, 0)},
        {"a run past the row's end is dropped, not wrapped", 2, cat({{6, 0x00}, {6, 0x55}, eob}),
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55}},
        {"a run past the end of a line does not spill into the next line", -2, cat({{6, 0x00}, {6, 0x55}, eob}),
         {0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0x00}},
        {"absolute pixels past the row's end are dropped", 1, cat({{2, 0x00}, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x9F, 0}, eob}),
         {0x00, 0x12, 0x34, 0x56}},
        {"absolute pixels past the end of a line do not spill into the next line", -2,
         cat({{2, 0x00}, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x9F, 0}, eob}),
         {0x00, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00, 0x00}},
        {"a delta past the last row drops what follows", 1, cat({{0, 2, 0, 5}, {8, 0xFF}, eob}), Bytes(4, 0)},
        {"rows past the last one are dropped", 1, cat({{2, 0x33}, eol, {8, 0xFF}, eol, {8, 0xFF}, eob}),
         {0x33, 0x00, 0x00, 0x00}},
        {"a negative height stores the top line first", -2, cat({{2, 0x11}, eol, {1, 0x20}, eob}),
         {0x11, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00}},
        {"bytes after the end of bitmap are not read", 1, cat({{1, 0xF0}, eob, {8, 0xFF}}), {0xF0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(8, c.height, c.stream);
        EXPECT_EQ(d.problem, BitmapProblem::none) << c.name;
        EXPECT_EQ(d.pixels, c.pixels) << c.name;
    }
}

TEST(Rle4, AStreamCutAnywhereBeforeItsEndIsTruncated) {
    // Every command, the end of bitmap last.
    const Bytes whole = cat({{3, 0x12}, {0, 5, 0x45, 0x67, 0x80, 0xFF}, eol, {0, 2, 1, 0}, {2, 0x99}, eob});
    // Shows that the uncut stream is valid, so the failures below can only come from the cut.
    ASSERT_EQ(decode(8, 2, whole).problem, BitmapProblem::none);
    // Runs from the empty stream to one byte short of the whole, so cuts fall between commands as
    // well as inside them, the padding byte included.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(decode(8, 2, cut).problem, BitmapProblem::truncated_pixels) << length << " bytes";
    }
    // No end of bitmap at all, or a data offset past the file's end.
    EXPECT_EQ(decode(8, 2, cat({{8, 0x11}, eol, {8, 0x11}, eol})).problem, BitmapProblem::truncated_pixels);
    BitmapHeader h;
    // Added up in 32 bits, this offset plus the file's two bytes would wrap round to 1 and look
    // harmless. The bytes themselves are a valid end of bitmap, so only the offset can cause the
    // refusal.
    h.data_offset = 0xFFFFFFFF;
    h.width = 8;
    h.height = 1;
    PixelBuffer pixels;
    EXPECT_EQ(decode_rle4(image_of(Bytes{0, 1}), h, pixels), BitmapProblem::truncated_pixels);
}

// The limit lies at 8192 x 8192 = 67108864 pixels, which is still accepted; one more line is too
// many. 1 << 23 reaches the same number with 8 lines, so 9 is the first height refused. INT32_MIN
// cannot be negated in 32 bits, and its product with the width needs 64. A height of 0 is a valid
// picture without pixels, while a width of 0 is refused.
TEST(Rle4, TheWidthAndTheSizeAreCheckedBeforeDecoding) {
    // A valid stream, so only the size can refuse it.
    const struct {
        std::int32_t width, height;
        BitmapProblem problem;
    } cases[] = {
        {12, 1, BitmapProblem::unsupported_width},
        {0, 1, BitmapProblem::unsupported_width},
        {-8, 1, BitmapProblem::unsupported_width},
        {8192, 8192, BitmapProblem::none},
        {8192, -8192, BitmapProblem::none},
        {8192, 8193, BitmapProblem::too_many_pixels},
        {1 << 23, 9, BitmapProblem::too_many_pixels},
        {0x7FFFFFF8, INT32_MIN, BitmapProblem::too_many_pixels},
        {8, 0, BitmapProblem::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.width, c.height, eob).problem, c.problem) << c.width << " x " << c.height;
    }
}

}  // namespace
