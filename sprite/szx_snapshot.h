#pragma once

#include <array>
#include <cstdint>

#include "byte_buffer.h"
#include "sprite_sheet.h"

// A snapshot of the Pentagon 1024 SL in the SZX format, as libspectrum (and
// so Fuse) reads it, that shows a screen file: the machine halted in a loop
// with the 16-colour mode on and the screen's four blocks in RAM pages 4
// and 5, where the mode shows them.
//
// The file is a header, then blocks of a 4-byte id, a 32-bit length (low
// byte first, as every number in the file) and that many bytes:
//   "ZXST", version 1.4, machine 14 (the Pentagon 1024), flags 0;
//   Z80R  the processor's registers (37 bytes);
//   SPCR  the border, #7FFD, and in the byte the +3 keeps #1FFD in, the
//         Pentagon 1024's #EFF7 (8 bytes);
//   RAMP  for pages 2, 4 and 5: flags 0 (not compressed), the page's
//         number and its 16384 bytes.
// The other pages are not in the file: the program and the screen use none.

// The machine's number in the header.
inline constexpr std::uint8_t szx_pentagon1024 = 14;

// Where the program runs: page 2, always at #8000. It is
//   loop: DI / HALT / JR loop
// so the machine stops at once, and stays stopped after an NMI.
inline constexpr std::uint8_t snapshot_program_page = 2;
inline constexpr std::uint16_t snapshot_program_address = 0x8000;
inline constexpr std::array<std::uint8_t, 4> snapshot_program = {0xF3, 0x76, 0x18, 0xFC};
inline constexpr std::uint16_t snapshot_stack = 0xC000;  // in page 2 too, below #c000

// #7FFD: page 4 at #c000, the first screen (pages 5 and 4), ROM 1.
inline constexpr std::uint8_t snapshot_port_7ffd = 0x14;
// #EFF7: bit 0, the 16-colour mode; the memory as the Pentagon 1024 pages
// it (bit 2 clear) and ROM at #0000 (bit 3 clear).
inline constexpr std::uint8_t snapshot_port_eff7 = 0x01;
// The border magenta: on a black border a picture's black edge would not
// show where the screen ends.
inline constexpr std::uint8_t snapshot_border = 3;

inline constexpr std::uint64_t szx_page_bytes = 0x4000;

// The RAM page that holds the screen block at `address` (#4000, #6000,
// #c000 or #e000) when page 4 is at #c000, and the block's offset in it.
// Page 5 is always at #4000.
struct PagePlace {
    std::uint8_t page;
    std::uint16_t offset;
};
constexpr PagePlace screen_block_place(std::uint16_t address) {
    return {static_cast<std::uint8_t>(address >= 0xC000 ? 4 : 5), static_cast<std::uint16_t>(address & 0x3FFF)};
}

// The screen file (screen_file.h) that shows `sheet` at the screen's top
// left, black where the sheet does not reach; a see-through pixel shows as
// its code, black. The sheet is at most 256 x 192 pixels. False when out of
// memory.
bool screen_from_sheet(const Sheet& sheet, ByteBuffer& screen);

// The snapshot that shows the screen file at `screen` (screen_file_bytes).
// False when out of memory.
bool szx_snapshot(const std::uint8_t* screen, ByteBuffer& snapshot);
