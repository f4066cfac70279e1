#pragma once

#include <array>
#include <cstdint>

#include "palette_map.h"
#include "plane_set.h"
#include "screen_color.h"
#include "see_through.h"

// The bits of one pixel of each ScreenColor, in the left (high nibble) or
// the right (low nibble) position of a screen byte.
extern const std::array<std::uint8_t, 16> left_pixel_bits;
extern const std::array<std::uint8_t, 16> right_pixel_bits;

// The map under which split_line gives a mask instead of a picture: every
// bit of a see-through pixel set (0x47 on the left, 0xB8 on the right, the
// bits of white), none of an opaque one.
PaletteMap mask_map(const PaletteIndexSet& see_through);

// One byte of a decoded line (left pixel in the high nibble) as a screen byte.
std::uint8_t encode_pixel_pair(std::uint8_t pixels, const PaletteMap& map);

// How the planes are dealt out: through a table of all 256 screen bytes, or
// 16 runs of 8 pixels at a time with SSSE3's byte shuffle. Both give the
// same bytes.
enum class SplitPath { table, ssse3 };

// SSSE3 where it was built in (QUADRELLE_SIMD) and the processor has it.
SplitPath fastest_split_path();
const char* split_path_name(SplitPath path);

// Everything the split needs of a palette map, made once for a picture.
struct PlaneSplit {
    std::array<std::uint8_t, 256> screen_byte;       // encode_pixel_pair of every byte value
    alignas(16) std::array<std::uint8_t, 16> left;   // a pixel code's bits on the left, through the map
    alignas(16) std::array<std::uint8_t, 16> right;  // and on the right
    SplitPath path = SplitPath::table;
};

// The split under `map`, by the given path; a path that is not available
// runs as table.
PlaneSplit plane_split(const PaletteMap& map, SplitPath path = fastest_split_path());

// Line y of the picture, 4 x planes.picture.line_bytes bytes of two pixels
// each (left pixel in the high nibble), encoded and dealt out: each group of
// 4 bytes (8 pixels) gives one byte to each plane, written straight into its
// place in the file the planes view.
void split_line(const std::uint8_t* pixels, std::uint64_t y, const PlaneSplit& split, const PlaneSet& planes);
