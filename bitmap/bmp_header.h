#pragma once

#include <cstdio>

#include "bitmap_header.h"
#include "file_image.h"

// Offsets of the fields this program reads.
inline constexpr std::size_t info_header_size_offset = 14;
inline constexpr std::size_t file_header_size = 14;
// The Windows info header (BITMAPINFOHEADER) and its longer successors
// (108-byte V4, 124-byte V5) all begin with the same 40 bytes.
inline constexpr std::uint32_t windows_info_header_size = 40;

// Decodes the file header and the first 40 bytes of the info header.
// The image must hold at least 14 + 40 bytes (see check_headers).
BitmapHeader read_bitmap_header(const FileImage& image);

// Prints the header report, from "BMP header:" to the blank line after the
// "Active" colours.
void print_header_report(std::FILE* out, const BitmapHeader& header);
