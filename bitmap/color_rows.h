#pragma once

#include <cstdint>

#include "bitmap_header.h"
#include "bitmap_problem.h"
#include "file_image.h"
#include "line_sink.h"

// True-colour rows: 16, 24 and 32 bits a pixel, uncompressed (BI_RGB) or
// with colour masks (BI_BITFIELDS, 3, and BI_ALPHABITFIELDS, 6, at 16 and
// 32 bits). Each pixel's stored bytes are little-endian:
//
//   BI_RGB, 16 bits  X1R5G5B5: red 0x7C00, green 0x03E0, blue 0x001F
//   BI_RGB, 24 bits  blue, green, red
//   BI_RGB, 32 bits  blue, green, red, a byte not used
//   bit fields       the red, green and blue masks are the 12 bytes from
//                    file offset 54 (inside a 52-byte or longer info
//                    header, else right after the 40-byte one); the alpha
//                    mask is the next 4, at 66, in a 56-byte or longer info
//                    header, or with BI_ALPHABITFIELDS; else there is none.
//
// BI_RGB has the fixed forms above, whatever its header holds. A channel is
// (pixel & mask) >> (the mask's trailing zeros), a value of n bits (n from
// the mask's lowest set bit to its highest), scaled to 8 bits as
// round(v * 255 / (2^n - 1)). A colour mask of 0 gives 0; an alpha mask of
// 0, or none, gives 255.

struct ChannelMask {
    std::uint32_t mask = 0;
    unsigned shift = 0;     // trailing zeros of mask
    std::uint32_t top = 0;  // 2^n - 1: (mask >> shift) with every bit below its highest set
};

struct ColorMasks {
    ChannelMask red, green, blue, alpha;
    bool has_alpha = false;  // an alpha mask that is not 0
};

bool has_color_masks(const BitmapHeader& header);

// The masks' bytes inside the file (bit fields only).
BitmapProblem check_color_masks(const FileImage& image, const BitmapHeader& header);

// The masks of a file that passed check_color_masks, or BI_RGB's fixed
// ones.
ColorMasks color_masks(const FileImage& image, const BitmapHeader& header);

// Sends each stored row to `sink` as a line of red, green, blue and alpha,
// 4 bytes a pixel, after check_stored_rows (gather_rows.h). With
// `as_stored`, rows of stored_color_bytes go as the file holds them.
BitmapProblem gather_color_rows(const FileImage& image, const BitmapHeader& header, LineSink sink,
                                bool as_stored = false);

// 3 or 4 for 24- and 32-bit rows of BI_RGB, whose bytes are blue, green and
// red (and one not used); 0 for every other form.
unsigned stored_color_bytes(const BitmapHeader& header);
