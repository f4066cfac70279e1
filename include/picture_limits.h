#pragma once

#include <cstdint>

// The largest square picture converted. A sprite's size bytes describe at most
// 2040 x 255 pixels (and wrap beyond), so this leaves room for sheets of
// frames, while every buffer of a run stays small: its sprite file is 32 MiB.
inline constexpr std::uint64_t largest_picture_side = 8192;
inline constexpr std::uint64_t largest_picture_pixels = largest_picture_side * largest_picture_side;  // 2^26

// The one bound on a picture's size, for every format: its pixels, however
// its sides share them (8200 x 8 fits as well as 8192 x 8192). Sides of up
// to 2^32 each; no product is formed that could wrap.
constexpr bool picture_fits(std::uint64_t width, std::uint64_t height) {
    return height == 0 || width <= largest_picture_pixels / height;
}

// The largest input file read. Its pixel data takes at most 4 bytes a pixel
// (uncompressed 32-bit rows; an RLE stream that writes each pixel as its own
// run takes 2, plus 2 bytes for each line's end, at most 2^23 lines of 8
// pixels); the headers, the palette and a gap before the pixels get an
// eighth of that again as room. Anything larger is no picture that
// converts, and is refused before it is read.
inline constexpr std::uint64_t largest_input_bytes =
    4 * largest_picture_pixels + 4 * (largest_picture_pixels / 8);  // 288 MiB

// The largest sprite file read back: every plane byte of the largest
// picture, and 2 size bytes for each frame, at most one for every 8 pixels.
inline constexpr std::uint64_t largest_sprite_bytes = largest_picture_pixels / 2 + 2 * (largest_picture_pixels / 8);
