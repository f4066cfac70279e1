#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "pixel_buffer.h"

// Decodes a 4-bit run-length encoded bitmap (compression 2) into `pixels`,
// top line first, two palette indices a byte, as gather_rows does for
// uncompressed rows.
//
// The stream starts at data_offset and is a sequence of two-byte commands:
//
//   n c          n >= 1: n pixels, alternately c's high and low nibble
//   0 0          end of line: next stored row, column 0
//   0 1          end of bitmap
//   0 2 dx dy    move dx pixels right and dy stored rows on
//   0 n ...      n >= 3: n pixels from the next (n + 1) / 2 bytes, high
//                nibble first, the bytes padded to an even count
//
// Stored rows run bottom line first for a positive height and top line
// first for a negative one. Pixels the stream never sets are index 0;
// pixels right of a row's end or past the last row are dropped. The
// image_size field is not used: the stream ends at its end-of-bitmap command.
//
// It checks the width and the picture's size before it allocates, and the
// file's end before every byte it reads.
BitmapProblem decode_rle4(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels);
