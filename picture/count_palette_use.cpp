/*
 * Adds each pixel of one line to the use of its palette index, with its place.
 */
#include "count_palette_use.h"

#include "first_pixel.h"

void count_line_use(PaletteUse& use, std::uint64_t y, const std::uint8_t* line, std::uint64_t width, unsigned bits) {
    if (bits == 8) {
        for (std::uint64_t x = 0; x < width; ++x) {
            add_pixels(use.indices[line[x]], 1, x, y);
        }
        return;
    }
    for (std::uint64_t x = 0; x < width; ++x) {
        // Two pixels a byte, the left in the high nibble.
        const std::uint8_t byte = line[x / 2];
        add_pixels(use.indices[x % 2 == 0 ? byte >> 4 : byte & 0x0F], 1, x, y);
    }
}
