#pragma once

#include <cstdint>
#include <cstdio>

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "palette_map.h"
#include "screen_color.h"

// How many palette entries are examined: colors_used modulo 256, or, when
// that is 0, 2^bits_per_pixel for depths 1 to 7 (none for other depths).
unsigned palette_count(const BitmapHeader& header);

// Forces a channel value to one of the screen's levels: 0, 177 (dark) or
// 255 (bright).
std::uint8_t quantize_channel(std::uint8_t value);

// Matches one palette entry (stored blue, green, red, reserved) to a screen
// colour and prints the second half of its report line.
ScreenColor classify_palette_entry(std::FILE* out, std::uint8_t blue, std::uint8_t green,
                                   std::uint8_t red, std::uint8_t reserved);

// "black" to "grey" for 0 to 14, "Unknown" for anything else.
const char* color_name(ScreenColor color);

// Prints the palette section and fills `map` for the `palette_count` entries.
// When those entries do not lie inside the file it prints nothing and
// returns truncated_palette.
BitmapProblem match_palette(std::FILE* out, const FileImage& image, const BitmapHeader& header,
                            PaletteMap& map);
