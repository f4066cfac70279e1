#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "line_sink.h"
#include "palette_map.h"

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
// of rows) before it reads, and the file's end before every byte it reads.
// It decodes into one line at a time and sends each line to `sink` once the
// stream leaves it; rows the stream skips are sent as lines of index 0, and
// at the end of the bitmap every row not yet sent. A stream cut short sends
// the lines before the cut and returns truncated_pixels.

// The width and the size alone, as each decoder checks them first.
BitmapProblem check_rle_size(const BitmapHeader& header);

// RLE4: lines of two palette indices a byte, as gather_rows sends
// uncompressed rows.
BitmapProblem decode_rle4(const FileImage& image, const BitmapHeader& header, LineSink sink);

// RLE8: lines of one palette index a byte, width bytes a line.
BitmapProblem decode_rle8(const FileImage& image, const BitmapHeader& header, LineSink sink);

// RLE8 with every index taken through `map` as it is decoded: lines of two
// 4-bit values a byte, as decode_rle4 sends them.
BitmapProblem decode_rle8_mapped(const FileImage& image, const BitmapHeader& header, const PaletteMap& map,
                                 LineSink sink);
