#pragma once

#include <cstdint>

// The fields of a BMP file header and Windows info header, decoded as
// little-endian values. Width and height are signed: a negative height marks
// a bitmap stored top line first.
struct BitmapHeader {
    std::uint32_t file_size = 0;
    std::uint32_t data_offset = 0;
    std::uint32_t info_header_size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bits_per_pixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t image_size = 0;
    std::uint32_t x_resolution = 0;
    std::uint32_t y_resolution = 0;
    std::uint32_t colors_used = 0;
    std::uint32_t colors_important = 0;
};

// The number of pixel rows, whichever order they are stored in.
inline std::uint64_t row_count(const BitmapHeader& header) {
    const std::int64_t height = header.height;
    return static_cast<std::uint64_t>(height < 0 ? -height : height);
}
