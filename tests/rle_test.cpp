#include <gtest/gtest.h>

#include <algorithm>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "bitmap_fixture.h"
#include "picture_limits.h"
#include "rle.h"

namespace {

const Bytes eol{0, 0};  // end of line
const Bytes eob{0, 1};  // end of bitmap

struct Decoded {
    BitmapProblem problem;
    // Top line first; RLE4: two indices a byte, width / 2 bytes a line;
    // RLE8: one index a byte, width bytes a line.
    Bytes pixels;
};

// `stream` placed after a few bytes of something else, and the header of a
// width x height picture of 4 (RLE4) or 8 (RLE8) bits a pixel that finds it.
Bytes file_of(const Bytes& stream) {
    Bytes file(6 + stream.size(), 0xEE);
    std::copy(stream.begin(), stream.end(), file.begin() + 6);
    return file;
}

BitmapHeader header_of(unsigned bits, std::int32_t width, std::int32_t height) {
    BitmapHeader h;
    h.data_offset = 6;
    h.width = width;
    h.height = height;
    h.bits_per_pixel = static_cast<std::uint16_t>(bits);
    h.compression = bits == 4 ? compression_rle4 : compression_rle8;
    h.image_size = 3;  // never trusted
    return h;
}

// Decodes `stream` as that picture.
Decoded decode(unsigned bits, std::int32_t width, std::int32_t height, const Bytes& stream) {
    const Bytes file = file_of(stream);
    const BitmapHeader h = header_of(bits, width, height);
    const std::uint64_t line_bytes = width > 0 ? static_cast<std::uint64_t>(width) / (bits == 4 ? 2 : 1) : 0;
    // A picture too large to convert is refused before any line is sent:
    // no room is kept for its lines.
    const std::uint64_t rows = line_bytes * row_count(h) <= largest_picture_pixels ? row_count(h) : 0;
    CollectedLines lines(line_bytes, rows);
    const BitmapProblem problem =
        bits == 4 ? decode_rle4(image_of(file), h, lines.sink()) : decode_rle8(image_of(file), h, lines.sink());
    if (problem == BitmapProblem::none) {
        EXPECT_TRUE(lines.each_line_once()) << "RLE" << bits << ", " << width << " x " << height;
    }
    return {problem, lines.bytes};
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(Rle, EachCommandSetsItsPixels) {
    const struct {
        const char* name;
        unsigned bits;
        std::int32_t height;
        Bytes stream;
        Bytes pixels;  // top line first
    } cases[] = {
        {"a run alternates the nibbles, high first", 4, 1, cat({{5, 0x12}, eob}), {0x12, 0x12, 0x10, 0x00}},
        {"a run repeats its index", 8, 1, cat({{5, 0xC7}, eob}), {0xC7, 0xC7, 0xC7, 0xC7, 0xC7, 0, 0, 0}},
        {"runs follow one another", 4, 1, cat({{3, 0xAB}, {3, 0xCD}, eob}), {0xAB, 0xAC, 0xDC, 0x00}},
        {"runs follow one another", 8, 1, cat({{3, 0xAB}, {3, 0xCD}, eob}), {0xAB, 0xAB, 0xAB, 0xCD, 0xCD, 0xCD, 0, 0}},
        {"absolute pixels, odd count, padded to an even byte count",
         4,
         1,
         cat({{0, 3, 0x12, 0x30}, {0, 5, 0x45, 0x67, 0x80, 0xFF}, eob}),
         {0x12, 0x34, 0x56, 0x78}},
        {"absolute pixels, odd count, padded to an even byte count",
         8,
         1,
         cat({{0, 3, 0x10, 0x20, 0x30, 0xFF}, {0, 5, 0x40, 0x50, 0x60, 0x70, 0x80, 0xFF}, eob}),
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}},
        {"absolute pixels, an even byte count needs no padding",
         4,
         1,
         cat({{0, 4, 0x9A, 0xBC}, {2, 0x11}, eob}),
         {0x9A, 0xBC, 0x11, 0x00}},
        {"absolute pixels, an even byte count needs no padding",
         8,
         1,
         cat({{0, 4, 0x9A, 0xBC, 0xDE, 0xF0}, {2, 0x11}, eob}),
         {0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x11, 0, 0}},
        {"end of line: next stored row (the line above), column 0",
         4,
         2,
         cat({{2, 0x11}, eol, {1, 0x20}, eob}),
         {0x20, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00}},
        {"end of line: next stored row (the line above), column 0",
         8,
         2,
         cat({{2, 0x11}, eol, {1, 0x20}, eob}),
         {0x20, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x11, 0, 0, 0, 0, 0, 0}},
        {"a delta moves right and up",
         4,
         2,
         cat({{0, 2, 3, 1}, {2, 0x77}, eob}),
         {0x00, 0x07, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"a delta moves right and up",
         8,
         2,
         cat({{0, 2, 3, 1}, {2, 0x77}, eob}),
         {0, 0, 0, 0x77, 0x77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a delta along the line leaves the pixels it jumps over 0",
         4,
         1,
         cat({{1, 0x12}, {0, 2, 4, 0}, {1, 0x34}, eob}),
         {0x10, 0x00, 0x03, 0x00}},
        {"a delta along the line leaves the pixels it jumps over 0",
         8,
         1,
         cat({{1, 0x12}, {0, 2, 4, 0}, {1, 0x34}, eob}),
         {0x12, 0, 0, 0, 0, 0x34, 0, 0}},
        {"a short run leaves the rest of its line 0",
         4,
         2,
         cat({{3, 0x12}, eol, {1, 0x50}, eob}),
         {0x50, 0x00, 0x00, 0x00, 0x12, 0x10, 0x00, 0x00}},
        {"a short run leaves the rest of its line 0",
         8,
         2,
         cat({{3, 0x12}, eol, {1, 0x50}, eob}),
         {0x50, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x12, 0x12, 0, 0, 0, 0, 0}},
        {"runs from odd and even pixels",
         4,
         1,
         cat({{1, 0x12}, {2, 0x34}, {3, 0x56}, {2, 0x78}, eob}),
         {0x13, 0x45, 0x65, 0x78}},
        {"unset pixels are index 0", 4, 2, cat({eol, eob}), Bytes(8, 0)},
        {"unset pixels are index 0", 8, 2, cat({eol, eob}), Bytes(16, 0)},
        {"a run past the row's end is dropped, not wrapped",
         4,
         2,
         cat({{6, 0x00}, {6, 0x55}, eob}),
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55}},
        {"a run past the row's end is dropped, not wrapped",
         8,
         2,
         cat({{6, 0x00}, {255, 0x55}, eob}),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x55, 0x55}},
        {"a run past the end of a line does not spill into the next line",
         4,
         -2,
         cat({{6, 0x00}, {6, 0x55}, eob}),
         {0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0x00}},
        {"a run past the end of a line does not spill into the next line",
         8,
         -2,
         cat({{6, 0x00}, {255, 0x55}, eob}),
         {0, 0, 0, 0, 0, 0, 0x55, 0x55, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"absolute pixels past the row's end are dropped",
         4,
         1,
         cat({{2, 0x00}, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x9F, 0}, eob}),
         {0x00, 0x12, 0x34, 0x56}},
        {"absolute pixels past the row's end are dropped",
         8,
         1,
         cat({{5, 0x00}, {0, 5, 0x12, 0x34, 0x56, 0x78, 0x9F, 0}, eob}),
         {0, 0, 0, 0, 0, 0x12, 0x34, 0x56}},
        {"absolute pixels past the end of a line do not spill into the next line",
         4,
         -2,
         cat({{2, 0x00}, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x9F, 0}, eob}),
         {0x00, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00, 0x00}},
        {"absolute pixels past the end of a line do not spill into the next line",
         8,
         -2,
         cat({{5, 0x00}, {0, 5, 0x12, 0x34, 0x56, 0x78, 0x9F, 0}, eob}),
         {0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a delta past the last row drops what follows", 4, 1, cat({{0, 2, 0, 5}, {8, 0xFF}, eob}), Bytes(4, 0)},
        {"a delta past the last row drops what follows", 8, 1, cat({{0, 2, 0, 5}, {8, 0xFF}, eob}), Bytes(8, 0)},
        {"rows past the last one are dropped",
         4,
         1,
         cat({{2, 0x33}, eol, {8, 0xFF}, eol, {8, 0xFF}, eob}),
         {0x33, 0x00, 0x00, 0x00}},
        {"rows past the last one are dropped",
         8,
         1,
         cat({{2, 0x33}, eol, {8, 0xFF}, eol, {8, 0xFF}, eob}),
         {0x33, 0x33, 0, 0, 0, 0, 0, 0}},
        {"a negative height stores the top line first",
         4,
         -2,
         cat({{2, 0x11}, eol, {1, 0x20}, eob}),
         {0x11, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00}},
        {"a negative height stores the top line first",
         8,
         -2,
         cat({{2, 0x11}, eol, {1, 0x20}, eob}),
         {0x11, 0x11, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0}},
        {"bytes after the end of bitmap are not read", 4, 1, cat({{1, 0xF0}, eob, {8, 0xFF}}), {0xF0, 0, 0, 0}},
        {"bytes after the end of bitmap are not read",
         8,
         1,
         cat({{1, 0xF0}, eob, {8, 0xFF}}),
         {0xF0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(c.bits, 8, c.height, c.stream);
        EXPECT_EQ(d.problem, BitmapProblem::none) << "RLE" << c.bits << ": " << c.name;
        EXPECT_EQ(d.pixels, c.pixels) << "RLE" << c.bits << ": " << c.name;
    }
}

// The format read the plainest way, a pixel at a time, for comparison:
// each stored row's pixels as indices, a byte each, and the problem.
struct PlainDecoding {
    BitmapProblem problem = BitmapProblem::none;
    std::vector<Bytes> rows;  // stored rows, as the stream numbers them
};

PlainDecoding decode_plainly(unsigned bits, std::uint32_t width, std::uint32_t rows, const Bytes& stream) {
    PlainDecoding d{BitmapProblem::none, std::vector<Bytes>(rows, Bytes(width, 0))};
    std::uint64_t x = 0, row = 0, at = 0;
    const auto set = [&](std::uint64_t px, std::uint8_t index) {
        if (px < width && row < rows) {
            d.rows[row][px] = index;
        }
    };
    for (;;) {
        if (at + 2 > stream.size()) {
            d.problem = BitmapProblem::truncated_pixels;
            return d;
        }
        const unsigned count = stream[at], value = stream[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                set(x + i, static_cast<std::uint8_t>(bits == 8 ? value : i % 2 == 0 ? value >> 4 : value & 0x0F));
            }
            x += count;
        } else if (value == 0) {
            ++row;
            x = 0;
        } else if (value == 1) {
            return d;
        } else if (value == 2) {
            if (at + 2 > stream.size()) {
                d.problem = BitmapProblem::truncated_pixels;
                return d;
            }
            x += stream[at];
            row += stream[at + 1];
            at += 2;
        } else {
            const std::uint64_t bytes = bits == 8 ? value : (value + 1) / 2;
            if (at + bytes + bytes % 2 > stream.size()) {
                d.problem = BitmapProblem::truncated_pixels;
                return d;
            }
            for (unsigned i = 0; i < value; ++i) {
                const std::uint8_t byte = stream[at + (bits == 8 ? i : i / 2)];
                set(x + i, static_cast<std::uint8_t>(bits == 8 ? byte : i % 2 == 0 ? byte >> 4 : byte & 0x0F));
            }
            x += value;
            at += bytes + bytes % 2;
        }
    }
}

// A stream of every command at random: runs and absolute stretches of any
// length from any column, short ones most, many past the row's end; ends
// of line; deltas along the row and down, some past the last row; then the
// end of the bitmap, or a cut.
Bytes random_stream(unsigned bits, std::uint32_t& state) {
    const auto next = [&state](unsigned below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    const auto length = [&next] { return next(4) == 0 ? 1 + next(255) : 1 + next(20); };
    Bytes stream;
    for (unsigned commands = 1 + next(60); commands > 0; --commands) {
        const unsigned kind = next(10);
        if (kind < 5) {
            stream.insert(stream.end(), {static_cast<std::uint8_t>(length()), static_cast<std::uint8_t>(next(256))});
        } else if (kind < 8) {
            const unsigned count = std::max(3u, length());
            stream.insert(stream.end(), {0, static_cast<std::uint8_t>(count)});
            const unsigned bytes = bits == 8 ? count : (count + 1) / 2;
            for (unsigned i = 0; i < bytes + bytes % 2; ++i) {
                stream.push_back(static_cast<std::uint8_t>(next(256)));
            }
        } else if (kind < 9) {
            stream.insert(stream.end(), {0, 0});
        } else {
            stream.insert(stream.end(),
                          {0, 2, static_cast<std::uint8_t>(next(24)), static_cast<std::uint8_t>(next(3))});
        }
    }
    if (next(8) == 0) {
        stream.resize(next(static_cast<unsigned>(stream.size()) + 1));
    } else {
        stream.insert(stream.end(), {0, 1});
    }
    return stream;
}

TEST(Rle, RandomStreamsDecodeAsTheFormatReadPixelByPixel) {
    // Runs written in whole stores and stretches unpacked a byte at a
    // time, from either nibble, must set exactly the pixels the commands
    // name, and leave 0 (in RLE8 taken through a map, its colour) where
    // none does, whatever the commands around them.
    std::uint32_t state = 1;
    PaletteMap map;
    for (unsigned i = 0; i < map.entries.size(); ++i) {
        map.entries[i] = static_cast<ScreenColor>((i * 7 + 3) % 15);
    }
    for (unsigned round = 0; round < 3000; ++round) {
        const unsigned bits = round % 2 == 0 ? 4 : 8;
        const std::uint32_t width = 8 * (1 + round / 2 % 5);
        const std::uint32_t rows = 1 + round / 10 % 6;
        const bool top_down = round / 3 % 2 == 0;
        const Bytes stream = random_stream(bits, state);
        const PlainDecoding plain = decode_plainly(bits, width, rows, stream);
        const std::int32_t height = top_down ? -static_cast<std::int32_t>(rows) : static_cast<std::int32_t>(rows);
        const Decoded d = decode(bits, static_cast<std::int32_t>(width), height, stream);
        ASSERT_EQ(d.problem, plain.problem) << "round " << round;
        if (plain.problem != BitmapProblem::none) {
            continue;
        }
        // Top line first, as the sink collects them.
        Bytes expected, mapped;
        for (std::uint32_t y = 0; y < rows; ++y) {
            const Bytes& row = plain.rows[top_down ? y : rows - 1 - y];
            for (std::uint32_t x = 0; x < width; x += 2) {
                if (bits == 4) {
                    expected.push_back(static_cast<std::uint8_t>(row[x] << 4 | row[x + 1]));
                } else {
                    expected.insert(expected.end(), {row[x], row[x + 1]});
                }
                mapped.push_back(static_cast<std::uint8_t>(map.entries[row[x]] << 4 | map.entries[row[x + 1]]));
            }
        }
        ASSERT_EQ(d.pixels, expected) << "round " << round << ", RLE" << bits << ", " << width << " x " << height;
        if (bits == 8) {
            CollectedLines lines(width / 2, rows);
            ASSERT_EQ(decode_rle8_mapped(image_of(file_of(stream)),
                                         header_of(8, static_cast<std::int32_t>(width), height), map, lines.sink()),
                      BitmapProblem::none);
            EXPECT_TRUE(lines.each_line_once());
            ASSERT_EQ(lines.bytes, mapped) << "round " << round << ", RLE8 mapped";
        }
    }
}

TEST(Rle, AStreamCutAnywhereBeforeItsEndIsTruncated) {
    // Every command, the end of bitmap last.
    const struct {
        unsigned bits;
        Bytes whole;
    } cases[] = {
        {4, cat({{3, 0x12}, {0, 5, 0x45, 0x67, 0x80, 0xFF}, eol, {0, 2, 1, 0}, {2, 0x99}, eob})},
        {8, cat({{3, 0x12}, {0, 5, 0x45, 0x67, 0x80, 0x9A, 0xBC, 0xFF}, eol, {0, 2, 1, 0}, {2, 0x99}, eob})},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(decode(c.bits, 8, 2, c.whole).problem, BitmapProblem::none);
        for (std::size_t length = 0; length < c.whole.size(); ++length) {
            const Bytes cut(c.whole.begin(), c.whole.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_EQ(decode(c.bits, 8, 2, cut).problem, BitmapProblem::truncated_pixels)
                << "RLE" << c.bits << ", " << length << " bytes";
        }
        // No end of bitmap at all, or a data offset past the file's end.
        EXPECT_EQ(decode(c.bits, 8, 2, cat({{8, 0x11}, eol, {8, 0x11}, eol})).problem, BitmapProblem::truncated_pixels);
        BitmapHeader h;
        h.data_offset = 0xFFFFFFFF;
        h.width = 8;
        h.height = 1;
        CollectedLines lines(8, 1);
        const FileImage image = image_of(Bytes{0, 1});
        EXPECT_EQ(c.bits == 4 ? decode_rle4(image, h, lines.sink()) : decode_rle8(image, h, lines.sink()),
                  BitmapProblem::truncated_pixels);
    }
}

TEST(Rle, TheWidthAndTheSizeAreCheckedBeforeDecoding) {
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
    for (const unsigned bits : {4u, 8u}) {
        for (const auto& c : cases) {
            EXPECT_EQ(decode(bits, c.width, c.height, eob).problem, c.problem)
                << "RLE" << bits << ": " << c.width << " x " << c.height;
        }
    }
}

#if defined(__unix__)
// A file image whose buffer ends one byte after the file (the zero byte
// every image has) and runs straight into a page that cannot be read: a
// decoder that reads past that byte stops the test, in any build.
class GuardedImage {
  public:
    explicit GuardedImage(const Bytes& file) {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Whole pages for the file and its zero byte, then the guard page.
        const std::size_t pages = (file.size() + 1 + page_ - 1) / page_;
        length_ = (pages + 1) * page_;
        void* mapped = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::runtime_error("mmap failed");
        }
        base_ = static_cast<std::uint8_t*>(mapped);
        mprotect(base_ + pages * page_, page_, PROT_NONE);
        // The file begins where it must for its zero byte to be the guard's
        // neighbour.
        start_ = base_ + pages * page_ - file.size() - 1;
        std::copy(file.begin(), file.end(), start_);
        start_[file.size()] = 0;
    }
    ~GuardedImage() { munmap(base_, length_); }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    // Offsets in the file as header fields hold them, for a FileImage that
    // starts where the file does.
    const std::uint8_t* start() const { return start_; }

  private:
    std::size_t page_ = 0, length_ = 0;
    std::uint8_t* base_ = nullptr;
    std::uint8_t* start_ = nullptr;
};

// The decoder reads a delta's two bytes only once they are inside the file;
// the zero byte after it would hide a read of one byte too many from any
// other check, so the page after that byte is closed.
TEST(Rle, NoCommandIsReadPastTheFilesEnd) {
    for (const unsigned bits : {4u, 8u}) {
        for (const Bytes& stream : {Bytes{0, 2}, Bytes{0, 2, 1}, Bytes{2, 0x11, 0, 2}, Bytes{0, 3, 0x12},
                                    Bytes{0, 4, 0x12, 0x34}, Bytes{8}}) {
            // The file is the stream alone; the header lives apart from it.
            const GuardedImage guarded(stream);
            BitmapHeader h;
            h.data_offset = 0;
            h.width = 8;
            h.height = 2;
            h.bits_per_pixel = static_cast<std::uint16_t>(bits);
            h.compression = bits == 4 ? compression_rle4 : compression_rle8;
            // A FileImage over the guarded bytes, which it must not free.
            FileImage image;
            image.bytes.data.reset(const_cast<std::uint8_t*>(guarded.start()));
            image.length = stream.size();
            CollectedLines lines(bits == 4 ? 4 : 8, 2);
            const BitmapProblem problem =
                bits == 4 ? decode_rle4(image, h, lines.sink()) : decode_rle8(image, h, lines.sink());
            image.bytes.data.release();
            EXPECT_EQ(problem, BitmapProblem::truncated_pixels) << "RLE" << bits << ", " << stream.size() << " bytes";
        }
    }
}
#endif

}  // namespace
