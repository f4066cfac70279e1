#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

#include "palette_color.h"

// The colour of a picture that a program draws through: one palette index,
// or every palette entry of one colour.
struct SeeThroughColor {
    std::optional<std::uint32_t> index;  // by index; otherwise by `color`
    PaletteColor color;
};

// A set of palette indices, 0 to 255.
using PaletteIndexSet = std::bitset<256>;
