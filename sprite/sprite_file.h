#pragma once

#include <array>
#include <cstdint>
#include <optional>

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
// each frame of the picture, left to right, then top to bottom. With the
// mask inside (interleaved), each frame's two size bytes are followed by
// pairs: the mask's byte, then the sprite's byte in its place.
//
// With shifted copies, each frame is stored `shifts` times, one byte column
// wider, copy s moved right by s x 8 / shifts pixels: frame 0 copy 0, frame
// 0 copy 1, ... Every stored frame, a copy or not, is a sprite of its own
// with its size bytes first.

// The size bytes at the start of every stored frame.
inline constexpr std::uint64_t frame_header_bytes = 2;

// The two size bytes of a sprite of that size.
std::array<std::uint8_t, 2> size_bytes_of(SpriteSize size);

// How many frames of `frame` a picture of `picture` holds: across times
// down. A frame as large as the picture is the one frame.
std::uint64_t frame_count(SpriteSize picture, SpriteSize frame);

// What a sprite file holds, and in what order: the picture cut into frames
// (`frame` as large as `picture` for none), the layout (none: each frame is
// its size bytes alone), and the mask's bytes inside or not.
struct SpriteShape {
    SpriteSize picture;
    SpriteSize frame;
    std::optional<SpriteLayout> layout;
    bool interleave = false;
    unsigned shifts = 1;  // the copies of each frame: 1, or 2, 4 or 8 shifted
};

// The bytes of one stored frame of `size`: its size bytes, then its pixel
// bytes (none without a layout), twice as many with the mask's inside. The
// one rule for a stored frame's length.
std::uint64_t stored_frame_bytes(SpriteSize size, std::optional<SpriteLayout> layout, bool interleave);

// The same rule in reverse, for a frame with a layout: how many bytes each
// of its planes holds (line_bytes x height) when a stored frame is `bytes`
// long; none when no stored frame is that long.
std::optional<std::uint64_t> stored_plane_bytes(std::uint64_t bytes, bool interleave);

// A stored frame `bytes` long with the mask's bytes inside, as long as it
// is without them: its size bytes, and one byte of each pair after them;
// none when the bytes after the size bytes are no whole number of pairs.
std::optional<std::uint64_t> unmasked_frame_bytes(std::uint64_t bytes);

// The frames cut from the picture.
std::uint64_t shape_frames(const SpriteShape& shape);
// The frames and copies: shape_frames x shifts.
std::uint64_t shape_copies(const SpriteShape& shape);
// The size of a stored frame: the frame, one byte column wider with shifts.
SpriteSize stored_size(const SpriteShape& shape);
// The bytes of one stored frame of the shape.
std::uint64_t shape_frame_bytes(const SpriteShape& shape);

// The views of a file whose frames start at `file` (each with its size
// bytes first). `lane` is 0 for the file's own planes; with the mask's bytes
// inside (interleaved), the mask's byte of each pair is lane 0 and the
// sprite's lane 1.
template <class Byte>
PlaneViews<Byte> plane_views(Byte* file, SpriteSize picture, SpriteSize frame, SpriteLayout layout,
                             bool interleaved = false, unsigned lane = 0) {
    PlaneViews<Byte> views;
    views.picture = picture;
    views.frame = frame;
    const std::uint64_t step = interleaved ? 2 : 1;
    const std::uint64_t frame_plane = frame.line_bytes * frame.height;
    views.across = frame.line_bytes == 0 ? 0 : picture.line_bytes / frame.line_bytes;
    views.byte_step = step;
    views.frame_step = stored_frame_bytes(frame, layout, interleaved);
    if (layout == SpriteLayout::per_line) {
        views.line_step = 4 * step * frame.line_bytes;
        views.plane_step = step * frame.line_bytes;
    } else {
        views.line_step = step * frame.line_bytes;
        views.plane_step = step * frame_plane;
    }
    views.first = file + frame_header_bytes + lane;
    return views;
}

// A buffer as long as the file, every stored frame's size bytes in place;
// the planes' bytes are left for the split. False when out of memory.
bool allocate_sprite_file(const SpriteShape& shape, ByteBuffer& file);

// The planes inside such a file (a shape with a layout); `lane` as for
// plane_views. With shifted copies, the picture's planes are those of copy
// 0 of each frame, in its first frame.line_bytes bytes of each line.
PlaneSet sprite_file_planes(const SpriteShape& shape, ByteBuffer& file, unsigned lane = 0);
