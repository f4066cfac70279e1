#pragma once

#include <cstdint>

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "bmp_layout.h"
#include "file_image.h"

// Decodes the file header and the first 40 bytes of the info header into
// `header`, once check_headers has found them inside the file; otherwise
// returns its problem and leaves `header` alone.
BitmapProblem read_bitmap_header(const FileImage& image, BitmapHeader& header);

// How many palette entries are examined. At 8 bits a pixel: colors_used
// when it is 1 to 256, else all 256 an index can reach. At any other depth:
// colors_used modulo 256, or, when that is 0, 2^bits_per_pixel for depths 1
// to 7 (none for the depths that are refused).
unsigned palette_count(const BitmapHeader& header);
