#include "rle.h"

#include <algorithm>
#include <cstring>

#include "allocate_bytes.h"
#include "pixel_lines.h"

namespace {

// A run is written with whole 16-byte stores, which may reach past its end
// into the pixels that follow; the line has `slack` bytes beyond its last
// for them. Every command writes from x on and moves x on by its count, so
// only the pixels at x and beyond are ever left wrong, and those are
// cleared (each depth's `clear`) wherever the stream leaves them unset:
// before a delta's jump and at the end of the line.
constexpr std::size_t slack = 32;

// At least one store, however short the run: the overreach is allowed, and
// a branch on the count is not worth its misses.
void store_16(std::uint8_t* to, std::uint8_t value, std::size_t bytes) {
    const std::uint64_t word = value * 0x0101010101010101ull;
    std::size_t i = 0;
    do {
        std::memcpy(to + i, &word, 8);
        std::memcpy(to + i + 8, &word, 8);
        i += 16;
    } while (i < bytes);
}

// What differs between the depths: how a run and an absolute stretch of
// pixels are written into a line, how pixels are cleared, and how many
// bytes a stretch is stored in.
struct Rle4 {
    static std::uint64_t line_bytes(std::uint64_t width) { return width / 2; }
    static std::uint64_t stored_bytes(std::uint64_t count) { return (count + 1) / 2; }
    static void run(std::uint8_t* line, std::uint64_t x, std::uint64_t count, std::uint8_t value) {
        // From an odd x the pixels pair the other way round, after the
        // first one in the low nibble of x's byte. No branch on the
        // nibble: a run's place in the line is anyone's guess.
        const unsigned odd = static_cast<unsigned>(x & 1);
        const unsigned shift = 4 * odd;  // 0, or 4: the nibbles swapped
        const auto pattern = static_cast<std::uint8_t>((value >> shift | value << (8 - shift)) & 0xFF);
        std::uint8_t& first = line[x / 2];
        // Even x: kept whole, then stored over. Odd x: its high nibble kept,
        // the run's first pixel in the low one.
        const auto keep = static_cast<std::uint8_t>(0xFF ^ (0x0F * odd));
        first = static_cast<std::uint8_t>((first & keep) | ((value >> 4) & (0x0F * odd)));
        store_16(line + x / 2 + odd, pattern, static_cast<std::size_t>((count - odd + 1) / 2));
    }
    static void copy(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from) {
        copy_pixels(line, x, count, from);
    }
    static std::uint8_t blank() { return 0; }
    static void clear(std::uint8_t* line, std::uint64_t x, std::uint64_t count) { fill_pixels(line, x, count, 0, 0); }
};

struct Rle8 {
    static std::uint64_t line_bytes(std::uint64_t width) { return width; }
    static std::uint64_t stored_bytes(std::uint64_t count) { return count; }
    static void run(std::uint8_t* line, std::uint64_t x, std::uint64_t count, std::uint8_t value) {
        store_16(line + x, value, static_cast<std::size_t>(count));
    }
    static void copy(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from) {
        std::memcpy(line + x, from, static_cast<std::size_t>(count));
    }
    static std::uint8_t blank() { return 0; }
    static void clear(std::uint8_t* line, std::uint64_t x, std::uint64_t count) {
        std::memset(line + x, 0, static_cast<std::size_t>(count));
    }
};

// RLE8 with each index through a map into a screen colour as it is
// decoded: lines of two 4-bit values a byte, as RLE4 gives.
struct Rle8Mapped {
    const PaletteMap& map;
    static std::uint64_t line_bytes(std::uint64_t width) { return width / 2; }
    static std::uint64_t stored_bytes(std::uint64_t count) { return count; }
    void run(std::uint8_t* line, std::uint64_t x, std::uint64_t count, std::uint8_t value) const {
        const std::uint8_t color = map.entries[value] & 0x0F;
        Rle4::run(line, x, count, static_cast<std::uint8_t>(color << 4 | color));
    }
    void copy(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from) const {
        copy_mapped_pixels(line, x, count, from, map);
    }
    // A pixel the stream never sets is index 0, in its colour.
    std::uint8_t blank() const {
        const std::uint8_t color = map.entries[0] & 0x0F;
        return static_cast<std::uint8_t>(color << 4 | color);
    }
    void clear(std::uint8_t* line, std::uint64_t x, std::uint64_t count) const {
        fill_pixels(line, x, count, blank() & 0x0F, blank() & 0x0F);
    }
};

// The line being decoded, and the lines the stream has left behind.
struct Lines {
    LineSink sink;
    std::uint8_t* line;  // the current stored row's pixels
    std::uint64_t width;
    std::uint64_t line_bytes;
    std::uint64_t rows;
    bool top_down;
    std::uint8_t blank;         // the byte of a line that holds index 0 alone
    std::uint64_t current = 0;  // the stored row being decoded

    // How many of `count` pixels from x on the current row lie inside the
    // picture: the rest are dropped at once, not one by one.
    std::uint64_t visible(std::uint64_t x, std::uint64_t count) const {
        return current < rows && x < width ? std::min(count, width - x) : 0;
    }

    // Sends the current row and every row up to `next` the stream skips
    // (all index 0), and goes on at `next`.
    void move_to(std::uint64_t next) {
        const std::uint64_t last = std::min(next, rows);
        for (; current < last; ++current) {
            sink(top_down ? current : rows - 1 - current, line);
            std::memset(line, blank, static_cast<std::size_t>(line_bytes));
        }
        current = next;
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
    const std::uint64_t line_bytes = depth.line_bytes(width);
    ByteBuffer line;
    if (!allocate_bytes(line, line_bytes + slack)) {
        return BitmapProblem::out_of_memory;
    }
    std::memset(line.data.get(), depth.blank(), line.size);
    Lines lines{sink, line.data.get(), width, line_bytes, row_count(header), header.height < 0, depth.blank()};
    // Pixels x and beyond of the current line may hold a run's overreach:
    // cleared up to `to` before the stream leaves them.
    std::uint64_t x = 0;
    const auto clear_up_to = [&lines, &x, &depth](std::uint64_t to) {
        if (lines.current < lines.rows && x < lines.width) {
            depth.clear(lines.line, x, std::min(to, lines.width) - x);
        }
    };

    const std::uint8_t* stream = image.bytes.data.get();
    const std::uint64_t end = image.length;
    std::uint64_t at = header.data_offset;
    // x and y grow by at most 255 for every two bytes of the file: they
    // cannot wrap.
    for (;;) {
        if (end < 2 || at > end - 2) {
            return BitmapProblem::truncated_pixels;
        }
        const unsigned count = stream[at];
        const unsigned value = stream[at + 1];
        at += 2;
        if (count > 0) {
            if (const std::uint64_t n = lines.visible(x, count); n != 0) {
                depth.run(lines.line, x, n, static_cast<std::uint8_t>(value));
            }
            x += count;
            continue;
        }
        if (value == 0) {
            clear_up_to(lines.width);
            lines.move_to(lines.current + 1);
            x = 0;
        } else if (value == 1) {
            clear_up_to(lines.width);
            lines.move_to(lines.rows);
            return BitmapProblem::none;
        } else if (value == 2) {
            if (at > end - 2) {
                return BitmapProblem::truncated_pixels;
            }
            const unsigned dx = stream[at], dy = stream[at + 1];
            clear_up_to(dy == 0 ? x + dx : lines.width);
            x += dx;
            lines.move_to(lines.current + dy);
            at += 2;
        } else {
            const std::uint64_t bytes = depth.stored_bytes(value);
            const std::uint64_t padded = bytes + bytes % 2;
            if (padded > end - at) {
                return BitmapProblem::truncated_pixels;
            }
            if (const std::uint64_t n = lines.visible(x, value); n != 0) {
                depth.copy(lines.line, x, n, stream + at);
            }
            x += value;
            at += padded;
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
