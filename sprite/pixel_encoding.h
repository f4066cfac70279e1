#pragma once

#include <cstdint>

#include "palette_map.h"
#include "pixel_buffer.h"
#include "plane_set.h"
#include "screen_color.h"

// The bits of one pixel of each ScreenColor, in the left (high nibble) or
// the right (low nibble) position of a screen byte.
extern const std::uint8_t left_pixel_bits[16];
extern const std::uint8_t right_pixel_bits[16];

// One PixelBuffer byte (left pixel in the high nibble) as a screen byte.
std::uint8_t encode_pixel_pair(std::uint8_t pixels, const PaletteMap& map);

// Encodes every byte and deals each group of 4 bytes (8 pixels) out over
// the four planes. Bytes after the last whole group are left out.
// Returns false when the planes cannot be allocated.
bool split_planes(const PixelBuffer& pixels, const PaletteMap& map, PlaneSet& planes);
