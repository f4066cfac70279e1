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

// The stored rows of the picture being decoded, as lines of the output.
struct Canvas {
    std::uint8_t* bytes;
    std::uint64_t width;
    std::uint64_t line_bytes;
    std::uint64_t rows;
    bool top_down;

    std::uint8_t* line(std::uint64_t y) const { return bytes + (top_down ? y : rows - 1 - y) * line_bytes; }

    // How many of `count` pixels from x on stored row y lie inside the
    // picture: the rest are dropped at once, not one by one.
    std::uint64_t visible(std::uint64_t x, std::uint64_t y, std::uint64_t count) const {
        return y < rows && x < width ? std::min(count, width - x) : 0;
    }
};

template <class Depth>
BitmapProblem decode_rle(const FileImage& image, const BitmapHeader& header, ByteBuffer& out) {
    if (const BitmapProblem problem = check_width(header); problem != BitmapProblem::none) {
        return problem;
    }
    const std::uint64_t width = static_cast<std::uint64_t>(header.width);
    const std::uint64_t rows = row_count(header);
    if (width * rows > largest_picture_pixels) {
        return BitmapProblem::too_many_pixels;
    }
    const std::uint64_t line_bytes = Depth::line_bytes(width);
    if (!allocate_bytes(out, line_bytes * rows)) {
        return BitmapProblem::out_of_memory;
    }
    if (out.size != 0) {
        std::memset(out.data.get(), 0, out.size);
    }
    const Canvas canvas{out.data.get(), width, line_bytes, rows, header.height < 0};

    const std::uint8_t* stream = image.bytes.data.get();
    const std::uint64_t end = image.length;
    std::uint64_t at = header.data_offset;
    // x and y grow by at most 255 for every two bytes of the file: they
    // cannot wrap.
    std::uint64_t x = 0, y = 0;
    for (;;) {
        if (end < 2 || at > end - 2) {
            return BitmapProblem::truncated_pixels;
        }
        const unsigned count = stream[at];
        const unsigned value = stream[at + 1];
        at += 2;
        if (count > 0) {
            if (const std::uint64_t n = canvas.visible(x, y, count); n != 0) {
                Depth::run(canvas.line(y), x, n, static_cast<std::uint8_t>(value));
            }
            x += count;
            continue;
        }
        if (value == 0) {
            ++y;
            x = 0;
        } else if (value == 1) {
            return BitmapProblem::none;
        } else if (value == 2) {
            if (at > end - 2) {
                return BitmapProblem::truncated_pixels;
            }
            x += stream[at];
            y += stream[at + 1];
            at += 2;
        } else {
            const std::uint64_t bytes = Depth::stored_bytes(value);
            const std::uint64_t padded = bytes + bytes % 2;
            if (padded > end - at) {
                return BitmapProblem::truncated_pixels;
            }
            if (const std::uint64_t n = canvas.visible(x, y, value); n != 0) {
                Depth::copy(canvas.line(y), x, n, stream + at);
            }
            x += value;
            at += padded;
        }
    }
}

}  // namespace

BitmapProblem decode_rle4(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels) {
    return decode_rle<Rle4>(image, header, pixels);
}

BitmapProblem decode_rle8(const FileImage& image, const BitmapHeader& header, ByteBuffer& indices) {
    return decode_rle<Rle8>(image, header, indices);
}
