#pragma once

#include <cstdint>
#include <vector>

// A 4-bit RLE4 file of that size with the screen palette: pixels in runs
// of 1 to 12 of one colour, so that its stream mixes encoded runs with
// absolute stretches of odd and even length, as a drawn picture's does.
std::vector<std::uint8_t> drawn_rle4_bmp(std::uint32_t width, std::uint32_t height);
