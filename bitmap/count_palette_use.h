#pragma once

#include <cstdint>

#include "palette_use.h"
#include "pixel_buffer.h"

// Counts the palette indices of a PixelBuffer of two 4-bit indices a byte,
// lines of `width` pixels, top line first.
PaletteUse count_palette_use(const PixelBuffer& pixels, std::uint64_t width);
