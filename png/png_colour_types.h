#pragma once

#include <cstdint>

// The colour types of IHDR.
inline constexpr std::uint8_t png_grey = 0, png_rgb = 2, png_palette = 3, png_grey_alpha = 4, png_rgb_alpha = 6;

// For grey and RGB pictures, the one colour tRNS makes see-through, at the
// file's own depth (0 to 2^depth - 1): grey for colour type 0, red, green
// and blue for type 2.
struct PngKeyColour {
    bool present = false;
    std::uint16_t grey = 0, red = 0, green = 0, blue = 0;
};
