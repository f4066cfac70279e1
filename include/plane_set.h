#pragma once

#include <cstddef>
#include <cstdint>

#include "sprite_layout.h"
#include "sprite_size.h"

// The picture dealt out over the four memory blocks of the screen mode:
// plane 0 is block #c000, plane 1 #4000, plane 2 #e000, plane 3 #6000.
// Each plane holds line_bytes x height bytes of the picture, byte g of line
// y holding pixels 8g + 2k and 8g + 2k + 1 for plane k.
//
// The planes are four strided views into the sprite file's own bytes, so
// that a byte split into its plane is in its place in the file:
//   - the picture is cut into frames of frame.line_bytes x frame.height
//     bytes, `across` to a row of the picture, each `frame_step` bytes on
//     from the one before it in the file (a frame as large as the picture
//     is the one frame);
//   - in a frame, line y of plane k is at y x line_step + k x plane_step:
//     line by line, 4 x frame.line_bytes and frame.line_bytes; block by
//     block, frame.line_bytes and frame.line_bytes x frame.height;
//   - byte_step is 1, or 2 in a file with the mask's bytes inside, where
//     every step inside a frame is twice as long, and a frame is its 2 size
//     bytes and twice the bytes of its planes.
// `Byte` is std::uint8_t for planes being written, const for reading.
template <class Byte>
struct PlaneViews {
    Byte* first = nullptr;  // byte 0 of line 0 of plane 0 of frame 0
    SpriteSize picture;
    SpriteSize frame;
    std::uint64_t across = 1;
    std::uint64_t frame_step = 0, line_step = 0, plane_step = 0, byte_step = 1;

    std::size_t plane_length() const { return static_cast<std::size_t>(picture.line_bytes * picture.height); }

    // Where the bytes of line y in frame column `column` begin, for plane k:
    // frame.line_bytes bytes, byte_step apart.
    Byte* segment(unsigned k, std::uint64_t y, std::uint64_t column) const {
        return first + (y / frame.height * across + column) * frame_step + y % frame.height * line_step +
               k * plane_step;
    }
};

using PlaneSet = PlaneViews<std::uint8_t>;
using ConstPlaneSet = PlaneViews<const std::uint8_t>;
