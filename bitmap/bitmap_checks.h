#pragma once

#include <cstdint>

#include "bitmap_header.h"
#include "file_image.h"

// What can keep a bitmap from being reported on or converted. Each check is
// made against the file's real length before anything is read from the part
// of the file it guards, so that no header value can send a read outside the
// file or size a buffer larger than the file.
enum class BitmapProblem {
    none,
    truncated_headers,        // the file ends inside its headers
    unsupported_info_header,  // an info header shorter than 40 bytes (OS/2)
    truncated_palette,        // palette entries to examine lie past the end
    unsupported_width,        // not a positive multiple of 8 pixels
    truncated_pixels,         // pixel rows lie past the end of the file
};

// The one-line message for a problem, line end included ("" for none).
const char* problem_text(BitmapProblem problem);

// The file header and the 40 bytes of the info header that are decoded.
BitmapProblem check_headers(const FileImage& image);

// Where palette entry 0 starts: right behind the info header.
std::uint64_t palette_offset(const BitmapHeader& header);

// `count` entries of 4 bytes from palette_offset.
BitmapProblem check_palette(const FileImage& image, const BitmapHeader& header, unsigned count);

// The screen works in runs of 8 pixels, so only such widths convert.
BitmapProblem check_width(const BitmapHeader& header);

// Bytes of one stored row (two pixels a byte) and the number of rows.
std::uint64_t row_bytes(const BitmapHeader& header);
std::uint64_t row_count(const BitmapHeader& header);

// All rows, from data_offset, inside the file.
BitmapProblem check_pixel_rows(const FileImage& image, const BitmapHeader& header);
