#pragma once

#include <cstdint>
#include <vector>

// A 4-bit RLE4 file of that size with the screen palette: pixels in runs
// of 1 to 12 of one colour, so that its stream mixes encoded runs with
// absolute stretches of odd and even length, as a drawn picture's does.
std::vector<std::uint8_t> drawn_rle4_bmp(std::uint32_t width, std::uint32_t height);

// The same picture as RLE8: 8 bits a pixel, one index a byte, the same 16
// palette entries.
std::vector<std::uint8_t> drawn_rle8_bmp(std::uint32_t width, std::uint32_t height);
