#pragma once

#include <cstdint>

// The largest picture converted. A sprite's size bytes describe at most
// 2040 x 255 pixels (and wrap beyond), so this leaves room for sheets of
// frames, while every buffer of a run stays small: its sprite file is 32 MiB.
inline constexpr std::uint64_t largest_picture_side = 8192;
inline constexpr std::uint64_t largest_picture_pixels = largest_picture_side * largest_picture_side;  // 2^26

// The largest input file read. Its pixel data takes at most 2 bytes a pixel
// (an RLE stream that writes each pixel as its own run; uncompressed rows
// take at most 1), plus 2 bytes for each line's end, at most 2^23 lines of
// 8 pixels; the headers, the palette and a gap before the pixels get the
// same again as room. Anything larger is no picture that converts, and is
// refused before it is read.
inline constexpr std::uint64_t largest_input_bytes =
    2 * largest_picture_pixels + 2 * 2 * (largest_picture_pixels / 8);  // 160 MiB

// The largest sprite file read back: every plane byte of the largest
// picture, and 2 size bytes for each frame, at most one for every 8 pixels.
inline constexpr std::uint64_t largest_sprite_bytes = largest_picture_pixels / 2 + 2 * (largest_picture_pixels / 8);
