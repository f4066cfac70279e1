/*
 * Tallies one line's palette indices, keeping a count and a first position for each.
 */
#include "count_palette_use.h"

namespace {

void note(PaletteUse& use, unsigned index, std::uint64_t x, std::uint64_t y) {
    PaletteIndexUse& entry = use.indices[index];
    if (entry.pixels++ == 0 || y < entry.first_y) {
        entry.first_x = x;
        entry.first_y = y;
    }
}

}  // namespace

void count_line_use(PaletteUse& use, std::uint64_t y, const std::uint8_t* line, std::uint64_t width, unsigned bits) {
    if (bits == 8) {
        for (std::uint64_t x = 0; x < width; ++x) {
            note(use, line[x], x, y);
        }
        return;
    }
    for (std::uint64_t x = 0; x < width; ++x) {
        const std::uint8_t byte = line[x / 2];
        note(use, x % 2 == 0 ? byte >> 4 : byte & 0x0F, x, y);
    }
}
