#pragma once

#include <cstdint>

#include "palette_map.h"

// Writing pixels into one decoded line: two pixels a byte, pixel x
// in the high nibble of byte x / 2 when x is even, in the low nibble when it
// is odd. Each call writes pixels x to x + count - 1 of the line and leaves
// the nibbles around them as they are; the caller keeps them inside the
// line. Pixel values are 4 bits.

// `count` pixels that alternate `first`, `second`, `first`, ... (an RLE4
// run, or with both the same, an RLE8 one).
void fill_pixels(std::uint8_t* line, std::uint64_t x, std::uint64_t count, std::uint8_t first, std::uint8_t second);

// `count` pixels from a run of 4-bit pixels as a BMP stores them, the high
// nibble of each byte first.
void copy_pixels(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from);

// `count` pixels from 8-bit palette indices, one a byte, each translated
// through `map` into its screen colour.
void copy_mapped_pixels(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from,
                        const PaletteMap& map);
