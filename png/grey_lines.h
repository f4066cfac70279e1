#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "png_reader.h"

// A grey PNG's rows (colour type 0 of 1, 2, 4, 8 or 16 bits, or type 4,
// grey and alpha, of 8 or 16) as lines of 2 bytes a pixel: its grey level
// of 8 bits (red, green and blue all of it) and its alpha, as libspng's
// RGBA8 gives them:
// - a sample v of n bits below 16 is the level v * 255 / (2^n - 1) (libspng
//   replicates the bits, which is the same), a sample of 16 bits its high
//   byte, and so is an alpha of 16 bits;
// - without an alpha channel the alpha is 255, or 0 where the sample equals
//   tRNS's grey, compared at the file's depth.
// The rows are the file's own (SPNG_FMT_PNG): samples below 8 bits packed,
// the leftmost pixel in the high bits of each byte, and samples of 16 bits
// in the machine's order.
struct GreyLevels {
    std::uint8_t colour_type = png_grey;
    unsigned depth = 8;
    bool keyed = false;  // tRNS gives a grey
    std::uint16_t key = 0;
    std::array<std::uint8_t, 2 * 256> by_sample{};  // below 16 bits: level and alpha of each sample
    // Below 8 bits: the level and alpha of each of the 8 / depth pixels of
    // each byte, 16 bytes a byte.
    std::array<std::uint8_t, 16 * 256> by_byte{};
};

GreyLevels grey_levels(std::uint8_t colour_type, unsigned depth, const PngKeyColour& key);

// The bytes of a line for `width` pixels: for a row below 8 bits, up to the
// end of its last byte (its pixels past the width too).
std::size_t grey_line_bytes(const GreyLevels& levels, std::uint32_t width);

// A stored row of `width` pixels as a line, written to `line` (room for
// grey_line_bytes), or the row itself where it is one already (8 bits of
// grey and alpha).
const std::uint8_t* grey_line(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width,
                              std::uint8_t* line);
