#include "rle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "allocate_bytes.h"

namespace {

// The current row is decoded a byte a pixel, whatever the depth, so that a
// run is a fill and no command reads what the one before it wrote; a 4-bit
// line is packed two pixels a byte as it is sent. Runs are written 32 bytes
// at a time, which may reach past their end into the pixels that follow;
// the line has `slack` bytes beyond its last for them. Every
// command writes from x on and moves x on by its count, so only the pixels
// at x and beyond are ever left wrong, and those are cleared wherever the
// stream leaves them unset: before a delta's jump and at the end of the
// line.
constexpr std::size_t slack = 32;

// `count` bytes of `word`'s 8 from `to` on, 32 at a time: once, however
// short the run (most are shorter), since the overreach is allowed and a
// branch on the count is not worth its misses.
void fill_words(std::uint8_t* to, std::uint64_t word, std::uint64_t count) {
    std::uint64_t i = 0;
    do {
        std::memcpy(to + i, &word, 8);
        std::memcpy(to + i + 8, &word, 8);
        std::memcpy(to + i + 16, &word, 8);
        std::memcpy(to + i + 24, &word, 8);
        i += 32;
    } while (i < count);
}

// A stored byte of RLE4 as its two pixels, the high nibble first.
constexpr std::array<std::array<std::uint8_t, 2>, 256> nibble_pairs = [] {
    std::array<std::array<std::uint8_t, 2>, 256> pairs{};
    for (unsigned b = 0; b < 256; ++b) {
        pairs[b] = {static_cast<std::uint8_t>(b >> 4), static_cast<std::uint8_t>(b & 0x0F)};
    }
    return pairs;
}();

// 8 bytes that repeat `first`, `second`, whatever the byte order: the
// second, fourth, sixth and eighth bytes in memory.
constexpr std::uint64_t second_bytes =
    std::endian::native == std::endian::little ? 0xFF00FF00FF00FF00ull : 0x00FF00FF00FF00FFull;
std::uint64_t pair_word(std::uint8_t first, std::uint8_t second) {
    return (first * 0x0101010101010101ull & ~second_bytes) | (second * 0x0101010101010101ull & second_bytes);
}

// A line of 4-bit values a byte into two a byte, the left one high.
void pack_line(std::uint8_t* to, const std::uint8_t* from, std::uint64_t width) {
    for (std::uint64_t i = 0; i < width / 2; ++i) {
        to[i] = static_cast<std::uint8_t>(from[2 * i] << 4 | (from[2 * i + 1] & 0x0F));
    }
}

// What differs between the depths: the 8 bytes a run repeats, how an
// absolute stretch of pixels is written, the byte of a pixel never set,
// how many bytes a stretch is stored in, and whether lines are packed.
struct Rle4 {
    static constexpr bool packed = true;
    static std::uint64_t stored_bytes(std::uint64_t count) { return (count + 1) / 2; }
    // The two nibbles by turns, the high one first.
    static std::uint64_t run_word(std::uint8_t value) {
        return pair_word(static_cast<std::uint8_t>(value >> 4), static_cast<std::uint8_t>(value & 0x0F));
    }
    // Two pixels a stored byte, the last byte's second pixel written too
    // (it is at x + count, beyond the stretch).
    static void copy(std::uint8_t* to, std::uint64_t count, const std::uint8_t* from) {
        for (std::uint64_t i = 0; i < (count + 1) / 2; ++i) {
            std::memcpy(to + 2 * i, nibble_pairs[from[i]].data(), 2);
        }
    }
    static std::uint8_t blank() { return 0; }
};

struct Rle8 {
    static constexpr bool packed = false;
    static std::uint64_t stored_bytes(std::uint64_t count) { return count; }
    static std::uint64_t run_word(std::uint8_t value) { return value * 0x0101010101010101ull; }
    static void copy(std::uint8_t* to, std::uint64_t count, const std::uint8_t* from) {
        std::memcpy(to, from, static_cast<std::size_t>(count));
    }
    static std::uint8_t blank() { return 0; }
};

// RLE8 with each index through a map into a screen colour as it is
// decoded: lines of two 4-bit values a byte, as RLE4 gives.
struct Rle8Mapped {
    static constexpr bool packed = true;
    const PaletteMap& map;
    static std::uint64_t stored_bytes(std::uint64_t count) { return count; }
    std::uint8_t color(std::uint8_t index) const { return map.entries[index] & 0x0F; }
    std::uint64_t run_word(std::uint8_t value) const { return color(value) * 0x0101010101010101ull; }
    void copy(std::uint8_t* to, std::uint64_t count, const std::uint8_t* from) const {
        for (std::uint64_t i = 0; i < count; ++i) {
            to[i] = color(from[i]);
        }
    }
    // A pixel the stream never sets is index 0, in its colour.
    std::uint8_t blank() const { return color(0); }
};

// The row being decoded, and the rows the stream has left behind.
struct Lines {
    LineSink sink;
    std::uint8_t* line;  // the current stored row, a byte a pixel
    std::uint8_t* sent;  // a line as it is sent: packed, or the row itself
    bool packed;
    std::uint64_t width;
    std::uint64_t rows;
    bool top_down;
    std::uint8_t blank;         // a pixel the stream never set
    std::uint64_t current = 0;  // the stored row being decoded
    std::uint64_t inside = 0;   // the current row's pixels inside the picture: the width, or 0 past the last row

    // How many of `count` pixels from x on the current row lie inside the
    // picture: the rest are dropped at once, not one by one.
    std::uint64_t visible(std::uint64_t x, std::uint64_t count) const {
        return x < inside ? std::min(count, inside - x) : 0;
    }

    void send(std::uint64_t row, const std::uint8_t* pixels) const { sink(top_down ? row : rows - 1 - row, pixels); }

    // Sends the current row (once every pixel of it is set) and every row
    // up to `next` the stream skips (all index 0), and goes on at `next`.
    // The new row's pixels are left as they are: the caller sets them.
    void move_to(std::uint64_t next) {
        const std::uint64_t last = std::min(next, rows);
        if (current < last) {
            if (packed) {
                pack_line(sent, line, width);
            }
            send(current++, sent);
        }
        if (current < last) {
            std::memset(sent, packed ? (blank << 4 | blank) : blank, packed ? width / 2 : width);
            for (; current < last; ++current) {
                send(current, sent);
            }
        }
        current = next;
        inside = current < rows ? width : 0;
    }
};

// The stream's bytes, from data_offset to the file's end: `at` is the
// next command's. x and the row grow by at most 255 for every two bytes
// of the file: they cannot wrap.
struct Stream {
    const std::uint8_t* bytes;
    std::uint64_t at;
    std::uint64_t end;

    // Whether the file holds `count` more bytes (the sum is far below 2^64:
    // the offset is 32 bits and the file a few hundred MiB at most).
    bool holds(std::uint64_t count) const { return at + count <= end; }
};

// A decoder's steps, one for each command, at column x of the current row.
template <class Depth>
struct Decoder {
    const Depth& depth;
    Lines& lines;
    std::uint64_t x = 0;

    // Pixels from x on, up to `to`, set to index 0 where the stream leaves
    // them unset (they may hold a run's overreach).
    void clear_up_to(std::uint64_t to) {
        if (x < std::min(to, lines.inside)) {
            std::memset(lines.line + x, lines.blank, static_cast<std::size_t>(std::min(to, lines.inside) - x));
        }
    }

    // n c: `count` pixels of `value`.
    void run(unsigned count, std::uint8_t value) {
        if (const std::uint64_t n = lines.visible(x, count); n != 0) {
            fill_words(lines.line + x, depth.run_word(value), n);
        }
        x += count;
    }

    // 0 0: the next stored row, column 0.
    void end_of_line() {
        clear_up_to(lines.width);
        lines.move_to(lines.current + 1);
        x = 0;
    }

    // 0 1: every row not yet sent is sent.
    void end_of_bitmap() {
        clear_up_to(lines.width);
        lines.move_to(lines.rows);
    }

    // 0 2 dx dy: dx pixels right, dy stored rows on; false when the file
    // ends before dx and dy.
    bool delta(Stream& stream) {
        if (!stream.holds(2)) {
            return false;
        }
        const unsigned dx = stream.bytes[stream.at], dy = stream.bytes[stream.at + 1];
        stream.at += 2;
        if (dy == 0) {
            clear_up_to(x + dx);
            x += dx;
            return true;
        }
        clear_up_to(lines.width);
        lines.move_to(lines.current + dy);
        x += dx;
        // The new row's pixels left of x are never set.
        if (const std::uint64_t n = lines.visible(0, x); n != 0) {
            std::memset(lines.line, lines.blank, static_cast<std::size_t>(n));
        }
        return true;
    }

    // 0 n ...: `count` pixels as the file stores them, padded to an even
    // count of bytes; false when the file ends before them.
    bool absolute(Stream& stream, unsigned count) {
        const std::uint64_t bytes = depth.stored_bytes(count);
        const std::uint64_t padded = bytes + bytes % 2;
        if (!stream.holds(padded)) {
            return false;
        }
        if (const std::uint64_t n = lines.visible(x, count); n != 0) {
            depth.copy(lines.line + x, n, stream.bytes + stream.at);
        }
        x += count;
        stream.at += padded;
        return true;
    }
};

BitmapProblem check_rle(const BitmapHeader& header) {
    if (const BitmapProblem problem = check_width(header); problem != BitmapProblem::none) {
        return problem;
    }
    if (!picture_fits(static_cast<std::uint64_t>(header.width), row_count(header))) {
        return BitmapProblem::too_many_pixels;
    }
    return BitmapProblem::none;
}

template <class Depth>
BitmapProblem decode_rle(const FileImage& image, const BitmapHeader& header, LineSink sink, const Depth& depth) {
    if (const BitmapProblem problem = check_rle(header); problem != BitmapProblem::none) {
        return problem;
    }
    const std::uint64_t width = static_cast<std::uint64_t>(header.width);
    // Lines only where there are rows: a picture of none could be near 2^31
    // pixels wide, and its stream is read for its end alone.
    ByteBuffer line, packed;
    if (row_count(header) != 0 &&
        (!allocate_bytes(line, width + slack) || (Depth::packed && !allocate_bytes(packed, width / 2)))) {
        return BitmapProblem::out_of_memory;
    }
    if (line.data) {
        std::memset(line.data.get(), depth.blank(), line.size);
    }
    Lines lines{sink,
                line.data.get(),
                Depth::packed ? packed.data.get() : line.data.get(),
                Depth::packed,
                width,
                row_count(header),
                header.height < 0,
                depth.blank()};
    lines.inside = lines.rows != 0 ? width : 0;
    Decoder<Depth> decoder{depth, lines};
    Stream stream{image.bytes.data.get(), header.data_offset, image.length};
    for (;;) {
        if (!stream.holds(2)) {
            return BitmapProblem::truncated_pixels;
        }
        const unsigned count = stream.bytes[stream.at];
        const unsigned value = stream.bytes[stream.at + 1];
        stream.at += 2;
        if (count > 0) [[likely]] {
            decoder.run(count, static_cast<std::uint8_t>(value));
            continue;
        }
        if (value == 0) {
            decoder.end_of_line();
        } else if (value == 1) {
            decoder.end_of_bitmap();
            return BitmapProblem::none;
        } else if (!(value == 2 ? decoder.delta(stream) : decoder.absolute(stream, value))) {
            return BitmapProblem::truncated_pixels;
        }
    }
}

}  // namespace

BitmapProblem check_rle_size(const BitmapHeader& header) { return check_rle(header); }

BitmapProblem decode_rle4(const FileImage& image, const BitmapHeader& header, LineSink sink) {
    return decode_rle(image, header, sink, Rle4{});
}

BitmapProblem decode_rle8(const FileImage& image, const BitmapHeader& header, LineSink sink) {
    return decode_rle(image, header, sink, Rle8{});
}

BitmapProblem decode_rle8_mapped(const FileImage& image, const BitmapHeader& header, const PaletteMap& map,
                                 LineSink sink) {
    return decode_rle(image, header, sink, Rle8Mapped{map});
}
