#include "gather_rows.h"

#include <cstring>

#include "bitmap_checks.h"

bool gather_rows(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels) {
    const std::uint64_t row_length = row_bytes(header);
    const std::uint64_t rows = row_count(header);
    if (!allocate_bytes(pixels, row_length * rows)) {
        return false;
    }
    if (pixels.size == 0) {
        return true;
    }
    const std::uint8_t* first_row = image.bytes.data.get() + header.data_offset;
    if (header.height < 0) {
        std::memcpy(pixels.data.get(), first_row, pixels.size);
        return true;
    }
    // Stored row r (the bottom line is r = 0) becomes line rows - 1 - r.
    std::uint8_t* line = pixels.data.get();
    for (std::uint64_t r = rows; r-- > 0; line += row_length) {
        std::memcpy(line, first_row + r * row_length, static_cast<std::size_t>(row_length));
    }
    return true;
}
