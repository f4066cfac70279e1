#pragma once

#include <array>
#include <cstdint>

#include "byte_buffer.h"

struct PaletteColor {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// Encodes an uncompressed 4-bit BMP with a 40-byte info header and a
// 16-entry palette, stored bottom line first as the format expects.
// `rows` holds the picture top line first, (width + 1) / 2 bytes a line,
// the left pixel in the high nibble. Returns false when the picture is too
// large for a BMP or the buffer cannot be allocated.
bool encode_bmp4(std::uint32_t width, std::uint32_t height,
                 const std::array<PaletteColor, 16>& palette, const std::uint8_t* rows,
                 ByteBuffer& bmp);
