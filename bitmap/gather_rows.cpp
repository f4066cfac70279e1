#include "gather_rows.h"

#include <array>
#include <cstring>

#include "allocate_bytes.h"

namespace {

// A 1-bit row byte holds 8 pixels, bit 7 the leftmost, each bit a palette
// index 0 or 1. It widens to 4 bytes of two 4-bit indices each.
constexpr std::array<std::array<std::uint8_t, 4>, 256> widened_bits = [] {
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned pair = 0; pair < 4; ++pair) {
            const unsigned left = (byte >> (7 - 2 * pair)) & 1;
            const unsigned right = (byte >> (6 - 2 * pair)) & 1;
            table[byte][pair] = static_cast<std::uint8_t>(left << 4 | right);
        }
    }
    return table;
}();
static_assert(widened_bits[0x80][0] == 0x10 && widened_bits[0x01][3] == 0x01);

// A 1-bit row of `line_bytes` / 4 bytes widened into a line.
void widen_row(const std::uint8_t* row, std::uint8_t* line, std::size_t line_bytes) {
    for (std::size_t i = 0; i < line_bytes; i += 4, ++row) {
        std::memcpy(line + i, widened_bits[*row].data(), 4);
    }
}

}  // namespace

BitmapProblem check_stored_rows(const FileImage& image, const BitmapHeader& header) {
    if (const BitmapProblem problem = check_width(header); problem != BitmapProblem::none) {
        return problem;
    }
    if (const BitmapProblem problem = check_pixel_rows(image, header); problem != BitmapProblem::none) {
        return problem;
    }
    if (!picture_fits(static_cast<std::uint64_t>(header.width), row_count(header))) {
        return BitmapProblem::too_many_pixels;
    }
    return BitmapProblem::none;
}

BitmapProblem gather_rows(const FileImage& image, const BitmapHeader& header, LineSink sink) {
    if (const BitmapProblem problem = check_stored_rows(image, header); problem != BitmapProblem::none) {
        return problem;
    }
    const std::uint64_t line_bytes = pixel_line_bytes(header);
    const std::uint64_t stride = stored_row_bytes(header);
    const std::uint64_t rows = row_count(header);
    const std::uint8_t* first_row = image.bytes.data.get() + header.data_offset;
    // A 4-bit row is a line already (at a width that is a multiple of 8 its
    // padding follows the line's bytes). A 1-bit row's bytes are bits: it is
    // widened first.
    ByteBuffer line;
    if (header.bits_per_pixel == 1 && !allocate_bytes(line, line_bytes)) {
        return BitmapProblem::out_of_memory;
    }
    // Stored row r is line r of a top-down bitmap, and line rows - 1 - r of
    // a bottom-up one (whose first stored row is the bottom line).
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint64_t y = header.height < 0 ? r : rows - 1 - r;
        const std::uint8_t* row = first_row + r * stride;
        if (header.bits_per_pixel == 1) {
            widen_row(row, line.data.get(), static_cast<std::size_t>(line_bytes));
            row = line.data.get();
        }
        sink(y, row);
    }
    return BitmapProblem::none;
}

IndexLines stored_index_lines(const FileImage& image, const BitmapHeader& header) {
    return {image.bytes.data.get() + header.data_offset, stored_row_bytes(header),
            static_cast<std::uint64_t>(header.width), row_count(header), header.height < 0};
}

BitmapProblem gather_index_rows(const FileImage& image, const BitmapHeader& header, IndexLines& lines) {
    if (const BitmapProblem problem = check_stored_rows(image, header); problem != BitmapProblem::none) {
        return problem;
    }
    lines = stored_index_lines(image, header);
    return BitmapProblem::none;
}
