#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "png_colour_types.h"

// A grey PNG's rows as libspng's RGBA8 gives their pixels: a sample v of n
// bits below 16 is the grey level v * 255 / (2^n - 1) (libspng replicates
// the bits, which is the same), one of 16 bits its high byte, and so is an
// alpha of 16 bits; without an alpha channel the alpha is 255, or 0 where
// the sample equals tRNS's grey, compared at the file's depth. The rows are
// the file's own (SPNG_FMT_PNG): samples below 8 bits packed, the leftmost
// pixel in the high bits of each byte, and samples of 16 bits in the
// machine's order.
//
// Grey of 1, 2 or 4 bits goes as its samples, 4 bits each, two a byte, the
// left pixel in the high nibble: indices of the ramp of its 2^n levels (with
// their alphas), which by_sample holds. Grey of 8 or 16 bits, and grey and
// alpha, go as lines of 2 bytes a pixel, its level and its alpha.
struct GreyLevels {
    std::uint8_t colour_type = png_grey;
    unsigned depth = 8;
    bool keyed = false;  // tRNS gives a grey
    std::uint16_t key = 0;
    std::array<std::uint8_t, 2 * 256> by_sample{};  // below 16 bits: level and alpha of each sample
    // At 1 and 2 bits: the samples of each byte as 4-bit indices, 4 and 2
    // bytes (4 bytes a byte).
    std::array<std::uint8_t, 4 * 256> by_byte{};
};

GreyLevels grey_levels(std::uint8_t colour_type, unsigned depth, const PngKeyColour& key);

// Whether the picture's rows go as 4-bit indices of its ramp.
bool grey_as_indices(std::uint8_t colour_type, unsigned depth);

// A stored row of `width` pixels below 8 bits as 4-bit indices, written to
// `line` (room for 4 bytes for each of the row's), or the row itself at 4 bits.
const std::uint8_t* grey_indices(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width,
                                 std::uint8_t* line);

// A stored row of `width` pixels of 8 or 16 bits as a line of levels and
// alphas, written to `line` (room for 2 bytes a pixel), or the row itself
// where it is one already (8 bits of grey and alpha).
const std::uint8_t* grey_line(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width,
                              std::uint8_t* line);
