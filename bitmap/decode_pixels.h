#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "pixel_buffer.h"

// The picture's pixels into `pixels`, top line first, two 4-bit palette
// indices a byte, from any bitmap this program converts: uncompressed 1-bit
// and 4-bit rows, and 4-bit RLE. Everything else is refused, in this order:
//
//   1. RLE4 is decoded (its own checks: width, size, the stream's end);
//   2. bit fields at a depth other than 1 or 4: unsupported_depth;
//   3. any other compression: compressed;
//   4. a depth other than 1 or 4: unsupported_depth;
//   5. the rows are gathered (their own checks: width, the rows' end).
BitmapProblem decode_pixels(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels);
