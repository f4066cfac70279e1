#pragma once

#include <cstdint>

#include "bitmap_header.h"
#include "bitmap_problem.h"
#include "file_image.h"
#include "picture_limits.h"

// Each check is made against the file's real length before anything is
// read from the part of the file it guards, so that no header value can
// send a read outside the file or size a buffer that the file does not
// justify.

// The values of the compression field that matter here. Bit fields (3, and
// 6 with alpha) are colour masks for 16- and 32-bit pixels, not compression.
inline constexpr std::uint32_t compression_none = 0;
inline constexpr std::uint32_t compression_rle8 = 1;
inline constexpr std::uint32_t compression_rle4 = 2;
inline constexpr std::uint32_t compression_bit_fields = 3;
inline constexpr std::uint32_t compression_alpha_bit_fields = 6;

BitmapProblem check_signature(const FileImage& image);

// The file header and the 40 bytes of the info header that are decoded.
BitmapProblem check_headers(const FileImage& image);

// Where palette entry 0 starts: right behind the info header.
std::uint64_t palette_offset(const BitmapHeader& header);

// `count` entries of 4 bytes from palette_offset.
BitmapProblem check_palette(const FileImage& image, const BitmapHeader& header, unsigned count);

// The screen works in runs of 8 pixels, so only such widths convert.
BitmapProblem check_width(const BitmapHeader& header);

// Bytes of one decoded line, two pixels a byte (row_count, in
// bitmap_header.h, gives the number of lines).
std::uint64_t pixel_line_bytes(const BitmapHeader& header);

// Bytes of one uncompressed stored row: bits_per_pixel bits a pixel, padded
// to a multiple of 4 bytes.
std::uint64_t padded_row_bytes(std::uint64_t width, unsigned bits_per_pixel);
std::uint64_t stored_row_bytes(const BitmapHeader& header);

// All stored rows, from data_offset, inside the file.
BitmapProblem check_pixel_rows(const FileImage& image, const BitmapHeader& header);
