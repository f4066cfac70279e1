#pragma once

#include <cstdint>

// The lines of an uncompressed picture of indices where the file stores
// them, each readable in any order: one palette index a byte (8 bits), or
// two 4-bit indices a byte, the left pixel in the high nibble (4 bits). An
// 8-bit index does not fit a 4-bit pixel, so the conversion takes each such
// line through a map into screen colours (map_indices, decoded_picture.h)
// before the plane split; a 4-bit line is split as it is.
struct IndexLines {
    const std::uint8_t* first = nullptr;  // the first stored line
    std::uint64_t stride = 0;             // bytes from one stored line to the next
    std::uint64_t width = 0;              // pixels a line
    std::uint64_t rows = 0;
    bool top_down = false;  // whether the first stored line is the top one

    // Line y as the picture is seen, 0 the top one.
    const std::uint8_t* line(std::uint64_t y) const { return first + (top_down ? y : rows - 1 - y) * stride; }
};
