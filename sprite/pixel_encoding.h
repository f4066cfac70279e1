#pragma once

#include <array>
#include <cstdint>

#include "palette_map.h"
#include "pixel_buffer.h"
#include "plane_set.h"
#include "screen_color.h"
#include "see_through.h"

// The bits of one pixel of each ScreenColor, in the left (high nibble) or
// the right (low nibble) position of a screen byte.
extern const std::array<std::uint8_t, 16> left_pixel_bits;
extern const std::array<std::uint8_t, 16> right_pixel_bits;

// The map under which split_planes gives a mask instead of a picture: every
// bit of a see-through pixel set (0x47 on the left, 0xB8 on the right, the
// bits of white), none of an opaque one.
PaletteMap mask_map(const PaletteIndexSet& see_through);

// One PixelBuffer byte (left pixel in the high nibble) as a screen byte.
std::uint8_t encode_pixel_pair(std::uint8_t pixels, const PaletteMap& map);

// How the planes are dealt out: through a table of all 256 screen bytes, or
// 16 runs of 8 pixels at a time with SSSE3's byte shuffle. Both give the
// same bytes.
enum class SplitPath { table, ssse3 };

// SSSE3 where it was built in (QUADRELLE_SIMD) and the processor has it.
SplitPath fastest_split_path();
const char* split_path_name(SplitPath path);

// Encodes every byte and deals each group of 4 bytes (8 pixels) out over
// the four planes, by the fastest path. Bytes after the last whole group are
// left out. Returns false when the planes cannot be allocated.
bool split_planes(const PixelBuffer& pixels, const PaletteMap& map, PlaneSet& planes);

// The same by the given path; a path that is not available runs as table.
bool split_planes(const PixelBuffer& pixels, const PaletteMap& map, PlaneSet& planes, SplitPath path);
