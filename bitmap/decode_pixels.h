#pragma once

#include "bitmap_header.h"
#include "bitmap_problem.h"
#include "decoded_picture.h"
#include "file_image.h"

// The picture's pixels, a line at a time to request.sink, from any bitmap
// this program converts: uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit rows,
// RLE4 and RLE8, and 16- and 32-bit rows with colour masks (color_rows.h).
// Everything else is refused, in this order:
//
//   1. RLE4 at 4 bits and RLE8 at 8 bits are decoded (their own checks:
//      width, size, the stream's end);
//   2. bit fields at 16 or 32 bits: the masks must be inside the file
//      (truncated_headers), then the rows are gathered as in 6;
//   3. bit fields at any other depth that is not converted:
//      unsupported_depth;
//   4. any other compression: compressed;
//   5. a depth other than 1, 4, 8, 16, 24 or 32: unsupported_depth;
//   6. the rows are gathered (their own checks: width, the rows' end, size).
//
// The lines are those picture_lines names: 1- and 4-bit pictures and RLE4
// send two palette indices a byte, 8-bit pictures and RLE8 one a byte, or,
// for RLE8 when request.map is given, each index through the map as it is
// decoded, two 4-bit values a byte; 16, 24 and 32 bits red, green, blue and
// alpha, or, for 24 and 32 bits of BI_RGB when request.stored_colors is
// set, each row where the file holds it (blue, green, red).
BitmapProblem decode_pixels(const FileImage& image, const BitmapHeader& header, const LineRequest& request);

// Every problem decode_pixels finds before it reads a pixel, in the same
// order: after none, a buffer sized by the picture is justified. Only an RLE
// stream cut short, or no memory for a line, is found later.
BitmapProblem check_pixels(const FileImage& image, const BitmapHeader& header);

// What the lines of a bitmap that passed check_pixels hold, and whether its
// decoder takes a map (RLE8 alone).
PictureLines picture_lines(const BitmapHeader& header);
bool maps_indices(const BitmapHeader& header);
