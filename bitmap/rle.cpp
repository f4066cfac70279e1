#include "rle.h"

#include <algorithm>
#include <cstring>

#include "pixel_lines.h"

namespace {

// What differs between the depths: how a run and an absolute stretch of
// pixels are written into a line, and how many bytes a stretch is stored in.
struct Rle4 {
    static std::uint64_t line_bytes(std::uint64_t width) { return width / 2; }
    static std::uint64_t stored_bytes(std::uint64_t count) { return (count + 1) / 2; }
    static void run(std::uint8_t* line, std::uint64_t x, std::uint64_t count, std::uint8_t value) {
        fill_pixels(line, x, count, static_cast<std::uint8_t>(value >> 4), value & 0x0F);
    }
    static void copy(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from) {
        copy_pixels(line, x, count, from);
    }
};

struct Rle8 {
    static std::uint64_t line_bytes(std::uint64_t width) { return width; }
    static std::uint64_t stored_bytes(std::uint64_t count) { return count; }
    static void run(std::uint8_t* line, std::uint64_t x, std::uint64_t count, std::uint8_t value) {
        std::memset(line + x, value, static_cast<std::size_t>(count));
    }
    static void copy(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from) {
        std::memcpy(line + x, from, static_cast<std::size_t>(count));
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
            std::memset(line, 0, static_cast<std::size_t>(line_bytes));
        }
        current = next;
    }
};

BitmapProblem check_rle(const BitmapHeader& header) {
    if (const BitmapProblem problem = check_width(header); problem != BitmapProblem::none) {
        return problem;
    }
    if (static_cast<std::uint64_t>(header.width) * row_count(header) > largest_picture_pixels) {
        return BitmapProblem::too_many_pixels;
    }
    return BitmapProblem::none;
}

template <class Depth>
BitmapProblem decode_rle(const FileImage& image, const BitmapHeader& header, LineSink sink) {
    if (const BitmapProblem problem = check_rle(header); problem != BitmapProblem::none) {
        return problem;
    }
    const std::uint64_t width = static_cast<std::uint64_t>(header.width);
    ByteBuffer line;
    if (!allocate_bytes(line, Depth::line_bytes(width))) {
        return BitmapProblem::out_of_memory;
    }
    std::memset(line.data.get(), 0, line.size);
    Lines lines{sink, line.data.get(), width, line.size, row_count(header), header.height < 0};

    const std::uint8_t* stream = image.bytes.data.get();
    const std::uint64_t end = image.length;
    std::uint64_t at = header.data_offset;
    // x and y grow by at most 255 for every two bytes of the file: they
    // cannot wrap.
    std::uint64_t x = 0;
    for (;;) {
        if (end < 2 || at > end - 2) {
            return BitmapProblem::truncated_pixels;
        }
        const unsigned count = stream[at];
        const unsigned value = stream[at + 1];
        at += 2;
        if (count > 0) {
            if (const std::uint64_t n = lines.visible(x, count); n != 0) {
                Depth::run(lines.line, x, n, static_cast<std::uint8_t>(value));
            }
            x += count;
            continue;
        }
        if (value == 0) {
            lines.move_to(lines.current + 1);
            x = 0;
        } else if (value == 1) {
            lines.move_to(lines.rows);
            return BitmapProblem::none;
        } else if (value == 2) {
            if (at > end - 2) {
                return BitmapProblem::truncated_pixels;
            }
            x += stream[at];
            lines.move_to(lines.current + stream[at + 1]);
            at += 2;
        } else {
            const std::uint64_t bytes = Depth::stored_bytes(value);
            const std::uint64_t padded = bytes + bytes % 2;
            if (padded > end - at) {
                return BitmapProblem::truncated_pixels;
            }
            if (const std::uint64_t n = lines.visible(x, value); n != 0) {
                Depth::copy(lines.line, x, n, stream + at);
            }
            x += value;
            at += padded;
        }
    }
}

}  // namespace

BitmapProblem check_rle_size(const BitmapHeader& header) { return check_rle(header); }

BitmapProblem decode_rle4(const FileImage& image, const BitmapHeader& header, LineSink sink) {
    return decode_rle<Rle4>(image, header, sink);
}

BitmapProblem decode_rle8(const FileImage& image, const BitmapHeader& header, LineSink sink) {
    return decode_rle<Rle8>(image, header, sink);
}
