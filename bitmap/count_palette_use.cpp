#include "count_palette_use.h"


PaletteUse count_palette_use(const PixelBuffer& pixels, std::uint64_t width) {
    PaletteUse use;
    if (width == 0) {
        return use;
    }
    for (std::uint64_t p = 0; p < 2 * std::uint64_t{pixels.size}; ++p) {
        const std::uint8_t byte = pixels.data[p / 2];
        PaletteIndexUse& index = use.indices[p % 2 == 0 ? byte >> 4 : byte & 0x0F];
        if (index.pixels++ == 0) {
            index.first_x = p % width;
            index.first_y = p / width;
        }
    }
    return use;
}
