#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "palette_map.h"
#include "palette_use.h"
#include "line_sink.h"
#include "see_through.h"

// The picture's pixels, a line at a time to `sink` (line_sink.h), each
// line two 4-bit values a byte, from any bitmap this program converts:
// uncompressed 1-, 4- and 8-bit rows, RLE4 and RLE8. Everything else is
// refused, in this order:
//
//   1. RLE4 at 4 bits and RLE8 at 8 bits are decoded (their own checks:
//      width, size, the stream's end);
//   2. bit fields at a depth other than 1, 4 or 8: unsupported_depth;
//   3. any other compression: compressed;
//   4. a depth other than 1, 4 or 8: unsupported_depth;
//   5. the rows are gathered (their own checks: width, the rows' end, size).
//
// At 1 and 4 bits the values are palette indices. An 8-bit index does not
// fit 4 bits, so there each is taken through `map` (PixelMaps::gather) as
// it is gathered. When `use` is given, it receives how many pixels use each
// palette index and where the first of them is.
BitmapProblem decode_pixels(const FileImage& image, const BitmapHeader& header, const PaletteMap& map,
                            LineSink sink, PaletteUse* use = nullptr);

// Every problem decode_pixels finds before it reads a pixel, in the same
// order: after none, a buffer sized by the picture is justified. Only an RLE
// stream cut short, or no memory for a line, is found later.
BitmapProblem check_pixels(const FileImage& image, const BitmapHeader& header);

// The maps between palette indices, decode_pixels' values and screen
// colours. At 1 and 4 bits the values are the indices: `gather` is not
// used, `picture` is the palette's map and `see_through` the see-through
// indices. At 8 bits `gather` turns each index into its screen colour, or
// into 15, which the matcher never gives, for a see-through index;
// `picture` keeps each screen colour and makes 15 black, and `see_through`
// is 15 alone.
struct PixelMaps {
    PaletteMap gather;
    PaletteMap picture;
    PaletteIndexSet see_through;
};

// `palette_map` is the palette's map, see-through entries already black.
PixelMaps pixel_maps(const BitmapHeader& header, const PaletteMap& palette_map, const PaletteIndexSet& see_through);
