#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bitmap_header.h"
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

std::array<std::uint8_t, 2> sprite_header(const BitmapHeader& header);

// The length of the sprite file sprite_pieces and emit_sprite give.
std::uint64_t sprite_file_size(const PlaneSet& planes, std::optional<SpriteLayout> layout);

// The sprite file of a picture of `size` as pieces, in order: the two size
// bytes (`size_bytes`, from sprite_header, which must live as long as the
// pieces), then the planes in the given layout (none: the size bytes alone).
std::vector<ByteSpan> sprite_pieces(SpriteSize size, const std::array<std::uint8_t, 2>& size_bytes,
                                    const PlaneSet& planes, std::optional<SpriteLayout> layout);

// Where the sprite's bytes go: returns false when they could not be taken.
using ByteSink = bool (*)(void* context, const std::uint8_t* bytes, std::size_t size);

// Sends the header and the planes in the given layout (none: header only) to
// the sink, stopping at the first refusal. Returns false on a refusal.
bool emit_sprite(const BitmapHeader& header, const PlaneSet& planes,
                 std::optional<SpriteLayout> layout, ByteSink sink, void* context);
