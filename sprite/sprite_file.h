#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bitmap_header.h"
#include "byte_buffer.h"
#include "plane_set.h"
#include "sprite_layout.h"
#include "sprite_size.h"

// A sprite file:
//
//   offset  size              content
//   ------  ----------------  ------------------------------------------
//        0  1                 width / 8, modulo 256   ("sizeX/8")
//        1  1                 height, modulo 256      ("sizeY")
//        2  4 * plane_length  the planes, per_line or whole_sprite
//
// per_line:     line 0 of planes 0, 1, 2, 3, then line 1 of planes 0..3, ...
// whole_sprite: all of plane 0, then plane 1, plane 2, plane 3.
// Planes 0 to 3 are the screen blocks #c000, #4000, #e000, #6000.
//
// A sheet of frames is a file of such sprites one after another, one for
// each frame of the picture, left to right, then top to bottom.

// The two size bytes of a sprite of that size.
std::array<std::uint8_t, 2> size_bytes_of(SpriteSize size);
std::array<std::uint8_t, 2> sprite_header(const BitmapHeader& header);

// How many frames of `frame` a picture of `picture` holds: across times
// down. A frame as large as the picture is the one frame.
std::uint64_t frame_count(SpriteSize picture, SpriteSize frame);

// The sprite file as pieces, in order, of the planes of a picture of
// `picture` cut into frames of `frame`: for each frame its two size bytes
// (`size_bytes`, which must live as long as the pieces), then its part of the
// planes in the given layout (none: the size bytes alone). The lines of a
// plane that follow one another there are one piece.
std::vector<ByteSpan> sprite_pieces(SpriteSize picture, SpriteSize frame, const std::array<std::uint8_t, 2>& size_bytes,
                                    const PlaneSet& planes, std::optional<SpriteLayout> layout);

// A sprite and its mask, pieces made alike (the same size bytes, layout and
// frames), as one file: the size bytes once, then each mask byte before the
// sprite byte in its place.
ByteBuffer interleave(const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask);

// Where the sprite's bytes go: returns false when they could not be taken.
using ByteSink = bool (*)(void* context, const std::uint8_t* bytes, std::size_t size);

// Sends the header and the planes in the given layout (none: header only) to
// the sink, stopping at the first refusal. Returns false on a refusal.
bool emit_sprite(const BitmapHeader& header, const PlaneSet& planes,
                 std::optional<SpriteLayout> layout, ByteSink sink, void* context);
