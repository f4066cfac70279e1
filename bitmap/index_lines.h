#pragma once

#include <cstdint>

#include "palette_map.h"
#include "palette_use.h"
#include "pixel_buffer.h"

// The lines of an 8-bit picture, one palette index a byte: the stored rows
// of an uncompressed file where they lie, or a decoded RLE8 picture. An
// index does not fit a PixelBuffer's nibble, so these are turned into
// screen colours (map_index_lines) before the plane split.
struct IndexLines {
    const std::uint8_t* first = nullptr;  // the first stored line
    std::uint64_t stride = 0;             // bytes from one stored line to the next
    std::uint64_t width = 0;              // pixels (and index bytes) a line
    std::uint64_t rows = 0;
    bool top_down = false;                // whether the first stored line is the top one

    // Line y as the picture is seen, 0 the top one.
    const std::uint8_t* line(std::uint64_t y) const { return first + (top_down ? y : rows - 1 - y) * stride; }
};

// Every index through `map` into `pixels`: two screen colours a byte, top
// line first. Returns false when the buffer cannot be allocated.
bool map_index_lines(const IndexLines& lines, const PaletteMap& map, PixelBuffer& pixels);

// How many pixels use each index, and the first of them in reading order.
PaletteUse count_index_use(const IndexLines& lines);
