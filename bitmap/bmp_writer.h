#pragma once

#include <array>
#include <cstdint>

#include "byte_buffer.h"
#include "palette_color.h"

// A 16-entry palette of the 15 screen colours in ScreenColor order, then
// `last` as entry 15: palette index i is screen colour i.
std::array<PaletteColor, 16> screen_palette_with(PaletteColor last);

// The length of the file encode_bmp4 writes for a picture of that size.
std::uint64_t bmp4_file_size(std::uint64_t width, std::uint64_t height);

// Whether encode_bmp4 can write a picture of that size: both sides and the
// file's length must fit the format's 32-bit fields.
bool bmp4_size_fits(std::uint64_t width, std::uint64_t height);

// Encodes an uncompressed 4-bit BMP with a 40-byte info header and a
// 16-entry palette, stored bottom line first as the format expects.
// `rows` holds the picture top line first, (width + 1) / 2 bytes a line,
// the left pixel in the high nibble. Returns false when the picture is too
// large for a BMP or the buffer cannot be allocated.
bool encode_bmp4(std::uint32_t width, std::uint32_t height, const std::array<PaletteColor, 16>& palette,
                 const std::uint8_t* rows, ByteBuffer& bmp);
