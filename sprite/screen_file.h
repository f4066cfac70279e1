#pragma once

#include <array>
#include <cstdint>

#include "byte_buffer.h"
#include "sprite_size.h"

// The 16-colour screen as the machine has it: 256 x 192 pixels, kept in
// four blocks of 6144 bytes, #c000, #4000, #e000 and #6000 (planes 0 to
// 3), each holding two pixels of every run of 8, 32 bytes a line. Inside a
// block the lines are in the Spectrum's order: three thirds of 64 lines,
// and in a third the top line of each of its eight character rows (8 lines
// each), then the second line of each row, and so on (screen_offset).
//
// A screen file is the four blocks one after another in that order, each
// as the block holds it, and nothing else: copied to the four addresses, it
// is the picture on the screen.

inline constexpr std::uint64_t screen_width = 256, screen_height = 192;
inline constexpr std::uint64_t screen_line_bytes = screen_width / 8;
inline constexpr std::uint64_t screen_block_bytes = screen_line_bytes * screen_height;  // 6144
inline constexpr std::uint64_t screen_file_bytes = 4 * screen_block_bytes;              // 24576
inline constexpr std::array<std::uint16_t, 4> screen_block_addresses = {0xC000, 0x4000, 0xE000, 0x6000};

// The sprite size of the whole screen.
inline constexpr SpriteSize screen_size{screen_line_bytes, screen_height};

// The offset, in every block, of the byte of byte column `column` (0-31) on
// line y (0-191).
constexpr std::uint16_t screen_offset(unsigned column, unsigned y) {
    return static_cast<std::uint16_t>((y & 0xC0) << 5 | (y & 7) << 8 | (y & 0x38) << 2 | column);
}

static_assert(screen_offset(0, 1) == 0x100 && screen_offset(0, 8) == 0x20 && screen_offset(0, 64) == 0x800 &&
                  screen_offset(31, 191) == screen_block_bytes - 1,
              "line 1 is a row's second line, line 8 the next row's first, line 64 the next third's");

// The screen file of the four planes of a 256 x 192 picture, each whole,
// its lines top first (a sprite's planes block by block, `planes` at plane
// 0's first byte, after the size bytes). False when out of memory.
bool screen_from_planes(const std::uint8_t* planes, ByteBuffer& screen);

// The other way: a screen file's blocks as the four planes, whole, lines
// top first, after a sprite's two size bytes, so that the result reads as a
// 256 x 192 sprite block by block. False when out of memory.
bool sprite_from_screen(const std::uint8_t* screen, ByteBuffer& sprite);
