#pragma once

#include <cstdint>

// A screen byte holds two horizontally adjacent pixels, each as a bright
// bit and green, red and blue bits:
//
//     bit:     7        6        5   4   3       2   1   0
//           right     left     right pixel     left pixel
//           bright   bright    G   R   B       G   R   B
//
// A pixel on its own is a pixel code: bit 3 bright, bit 2 green, bit 1 red,
// bit 0 blue. The encoder places codes into screen bytes and the previewer
// takes them out, both through the positions below.

struct PixelBitPositions {
    unsigned bright, green, red, blue;
};

inline constexpr PixelBitPositions left_pixel{6, 2, 1, 0};
inline constexpr PixelBitPositions right_pixel{7, 5, 4, 3};

inline constexpr std::uint8_t code_bright = 0x08, code_green = 0x04, code_red = 0x02, code_blue = 0x01;

// A pixel code's bits in the given position of a screen byte.
constexpr std::uint8_t screen_bits_of(std::uint8_t code, PixelBitPositions at) {
    const auto bit = [code](std::uint8_t flag, unsigned position) { return (code & flag) != 0 ? 1u << position : 0u; };
    return static_cast<std::uint8_t>(bit(code_bright, at.bright) | bit(code_green, at.green) | bit(code_red, at.red) |
                                     bit(code_blue, at.blue));
}

// The pixel code in the given position of a screen byte.
constexpr std::uint8_t pixel_code_of(std::uint8_t screen_byte, PixelBitPositions at) {
    const auto flag = [screen_byte](unsigned position, std::uint8_t code_flag) {
        return (screen_byte >> position & 1u) != 0 ? code_flag : 0u;
    };
    return static_cast<std::uint8_t>(flag(at.bright, code_bright) | flag(at.green, code_green) |
                                     flag(at.red, code_red) | flag(at.blue, code_blue));
}

static_assert(pixel_code_of(screen_bits_of(0x0F, left_pixel), left_pixel) == 0x0F);
static_assert((screen_bits_of(0x0F, left_pixel) | screen_bits_of(0x0F, right_pixel)) == 0xFF);
