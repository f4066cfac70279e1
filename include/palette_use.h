#pragma once

#include <array>
#include <cstdint>

// How many pixels of a picture use a palette index, and the first of them in
// reading order: (0, 0) is the top left pixel as the picture is seen.
struct PaletteIndexUse {
    std::uint64_t pixels = 0;
    std::uint64_t first_x = 0, first_y = 0;
};

// The use of every palette index, 0 to 255.
struct PaletteUse {
    std::array<PaletteIndexUse, 256> indices{};
};
