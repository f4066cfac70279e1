#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

#include "palette_color.h"

// The colour of a picture that a program draws through: one palette index,
// every pixel (or palette entry) of one colour, or every pixel whose alpha
// is below 128.
struct SeeThroughColor {
    std::optional<std::uint32_t> index;  // by index; otherwise by `color`, or by alpha
    PaletteColor color;
    bool alpha = false;
};

// Below this alpha a pixel is see-through, with SeeThroughColor::alpha.
inline constexpr std::uint8_t see_through_alpha_below = 128;

// A set of palette indices, 0 to 255.
using PaletteIndexSet = std::bitset<256>;
