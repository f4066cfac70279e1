#pragma once

#include <cstdint>

#include "bitmap_header.h"
#include "file_image.h"
#include "picture_limits.h"

// Everything that can keep a file from being reported on or converted, in
// the order the run meets it. Each check is made against the file's real
// length before anything is read from the part of the file it guards, so
// that no header value can send a read outside the file or size a buffer
// that the file does not justify.
enum class BitmapProblem {
    none,
    not_a_bitmap,             // the first two bytes are not "BM"
    truncated_headers,        // the file ends inside its headers
    unsupported_info_header,  // an info header shorter than 40 bytes (OS/2)
    truncated_palette,        // palette entries to examine lie past the end
    compressed,               // a compression this program does not decode
    unsupported_depth,        // neither 1, 4 nor 8 bits per pixel
    unsupported_width,        // not a positive multiple of 8 pixels
    too_many_pixels,          // a picture larger than largest_picture_pixels
    truncated_pixels,         // pixel data lies past the end of the file
    see_through_not_in_palette,  // the see-through colour asked for is no entry examined
    out_of_memory,            // a buffer could not be allocated
};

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
