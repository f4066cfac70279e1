#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"
#include "sprite_layout.h"
#include "sprite_size.h"

// Reading a file of frames back into one picture, a sheet: frame k at
// column k % columns and row k / columns, its see-through pixels marked.

// The pixel code that marks a see-through pixel in a sheet: bright with no
// colour, which the screen shows as black and the converter never writes.
inline constexpr std::uint8_t see_through_code = 0x08;

// Splits an interleaved file (stored frames of `frame_bytes`: the size
// bytes, then mask byte, sprite byte, ...) into the sprite and the mask as
// separate files of the same frames, each frame's size bytes in both. False
// when its length is no whole number of such frames.
bool deinterleave(const std::uint8_t* file, std::size_t length, std::size_t frame_bytes, ByteBuffer& sprite,
                  ByteBuffer& mask);

struct Sheet {
    ByteBuffer rows;  // pixel codes, top line first, two a byte
    std::uint64_t width = 0, height = 0;
};

// `frames` stored frames of `size` (stored_frame_bytes each, sprite_file.h) in
// `sprite`, and in `mask` when it is not null, as a sheet with `columns`
// frames a row, every pixel repeated `scale` times across and down. A pixel
// whose mask bits are set is see_through_code. False when out of memory.
bool frames_to_sheet(const std::uint8_t* sprite, const std::uint8_t* mask, SpriteSize size, std::uint64_t frames,
                     std::uint64_t columns, SpriteLayout layout, unsigned scale, Sheet& sheet);
