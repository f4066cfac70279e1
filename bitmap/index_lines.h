#pragma once

#include <cstdint>

// The lines of an uncompressed 8-bit picture, one palette index a byte,
// where the file stores them. An index does not fit a 4-bit pixel, so the
// conversion takes each line through a map into screen colours
// (map_indices, in convert_picture.cpp) before the plane split.
struct IndexLines {
    const std::uint8_t* first = nullptr;  // the first stored line
    std::uint64_t stride = 0;             // bytes from one stored line to the next
    std::uint64_t width = 0;              // pixels (and index bytes) a line
    std::uint64_t rows = 0;
    bool top_down = false;  // whether the first stored line is the top one

    // Line y as the picture is seen, 0 the top one.
    const std::uint8_t* line(std::uint64_t y) const { return first + (top_down ? y : rows - 1 - y) * stride; }
};
