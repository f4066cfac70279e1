/*
 * Reads 8-bit lines from the top down, to pack them as 4-bit values or to count their indices.
 */
#include "index_lines.h"

#include "pixel_lines.h"

bool map_index_lines(const IndexLines& lines, const PaletteMap& map, PixelBuffer& pixels) {
    // Two pixels share a byte, so an odd width would lose its last half byte here.
    const std::uint64_t line_bytes = lines.width / 2;
    if (!allocate_bytes(pixels, line_bytes * lines.rows)) {
        return false;
    }
    for (std::uint64_t y = 0; y < lines.rows; ++y) {
        copy_mapped_pixels(pixels.data.get() + y * line_bytes, 0, lines.width, lines.line(y), map);
    }
    return true;
}

PaletteUse count_index_use(const IndexLines& lines) {
    PaletteUse use;
    for (std::uint64_t y = 0; y < lines.rows; ++y) {
        const std::uint8_t* line = lines.line(y);
        for (std::uint64_t x = 0; x < lines.width; ++x) {
            PaletteIndexUse& index = use.indices[line[x]];
            // Lines and x both rise, so the first meeting is the first in reading order.
            if (index.pixels++ == 0) {
                index.first_x = x;
                index.first_y = y;
            }
        }
    }
    return use;
}
