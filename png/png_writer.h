#pragma once

#include <array>
#include <cstdint>

#include "byte_buffer.h"
#include "palette_color.h"

// Encodes a 4-bit palette PNG (colour type 3, no interlacing) with a
// 16-entry PLTE, through libspng's encoder. `rows` holds the picture top
// line first, (width + 1) / 2 bytes a line, the left pixel in the high
// nibble: PNG's own packing of 4-bit pixels. The file has no chunk but IHDR,
// PLTE, IDAT and IEND, so the same picture always gives the same bytes.
// Returns false when out of memory, or for a side of 0 or past 2^31 - 1.
bool encode_png4(std::uint32_t width, std::uint32_t height, const std::array<PaletteColor, 16>& palette,
                 const std::uint8_t* rows, ByteBuffer& png);
