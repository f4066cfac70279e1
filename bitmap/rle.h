#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "pixel_buffer.h"

// Run-length encoded bitmaps: RLE4 (compression 2, 4 bits a pixel) and
// RLE8 (compression 1, 8 bits a pixel). Both streams start at data_offset
// and are sequences of two-byte commands, the same for both depths:
//
//   n c          n >= 1: n pixels of c; in RLE4 they alternate c's high
//                and low nibble, in RLE8 each is index c
//   0 0          end of line: next stored row, column 0
//   0 1          end of bitmap
//   0 2 dx dy    move dx pixels right and dy stored rows on
//   0 n ...      n >= 3: n pixels stored as in an uncompressed row (RLE4:
//                (n + 1) / 2 bytes, high nibble first; RLE8: n bytes),
//                padded to an even count of bytes
//
// Stored rows run bottom line first for a positive height and top line
// first for a negative one. Pixels the stream never sets are index 0;
// pixels right of a row's end or past the last row are dropped, a whole run
// at once. The image_size field is not used: the stream ends at its
// end-of-bitmap command.
//
// Each checks the width and the picture's size (at most
// largest_picture_pixels, since a few bytes of deltas can skip any number
// of rows) before it allocates, and the file's end before every byte it
// reads.

// RLE4 into `pixels`, top line first, two palette indices a byte, as
// gather_rows gives uncompressed rows.
BitmapProblem decode_rle4(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels);

// RLE8 into `indices`: top line first, one palette index a byte, width
// bytes a line.
BitmapProblem decode_rle8(const FileImage& image, const BitmapHeader& header, ByteBuffer& indices);
