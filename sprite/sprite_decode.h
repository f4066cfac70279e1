#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"
#include "palette_color.h"
#include "plane_set.h"
#include "sprite_layout.h"
#include "sprite_size.h"

// Reading a sprite file back into a picture: the inverse of the plane split
// and of both layouts.

enum class SpriteSizeProblem {
    none,
    too_short,   // not even the two size bytes
    no_picture,  // the size bytes alone
    no_fit,      // no width and height give the file's length
    ambiguous,   // several widths and heights give it
};

struct SpriteSizeResult {
    SpriteSize size;
    bool recovered = false;  // the size bytes did not match; found from the length
    SpriteSizeProblem problem = SpriteSizeProblem::none;
};

// The size bytes hold width / 8 and height modulo 256. When they give the
// file's length they are taken as they stand; otherwise the one width and
// height that agree with them modulo 256 and give the length, if there is
// exactly one.
SpriteSizeResult sprite_size(const std::uint8_t* sprite, std::size_t length);

// The four planes in a sprite's bytes (its size bytes first).
ConstPlaneSet read_planes(const std::uint8_t* sprite, SpriteSize size, SpriteLayout layout);

// The pixel code (screen_byte.h) of the left or the right pixel of a screen byte.
std::uint8_t left_pixel_code(std::uint8_t screen_byte);
std::uint8_t right_pixel_code(std::uint8_t screen_byte);

// The colour each pixel code shows: a set colour bit is 255 when bright and
// 177 when not; no colour bit is black.
std::array<PaletteColor, 16> pixel_code_palette();

// The picture as rows of pixel codes, top line first, two pixels a byte,
// every pixel repeated `scale` times across and down.
bool planes_to_rows(const ConstPlaneSet& planes, SpriteSize size, unsigned scale, ByteBuffer& rows);
