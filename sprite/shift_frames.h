#pragma once

#include "byte_buffer.h"
#include "sprite_file.h"

// Pre-shifted copies of each frame, for a sprite that moves a pixel at a
// time while the screen's bytes hold whole groups of pixels.
//
// Line y of a frame W pixels wide is W / 2 pixel pairs, pair p being byte
// p / 4 of plane p % 4 (pixels 2p and 2p + 1; see plane_set.h). Copy s of
// `shifts` is the frame moved right by d = s x 8 / shifts pixels in a frame
// of W + 8 pixels, W / 2 + 4 pairs a line:
//
//   d even:  pair p of the copy is pair p - d / 2 of the frame, whole;
//   d odd:   its left pixel is the right pixel of pair p - (d + 1) / 2, its
//            right pixel the left pixel of pair p - (d - 1) / 2, so single
//            pixels cross between the halves of a screen byte (left 0x47,
//            right 0xB8; screen_byte.h).
//
// A pixel that falls outside the frame is no picture: no sprite bits, and
// every mask bit of that pixel, see-through (without a mask, black).

// The sprite file of `shape` (shifts 1) as one of the same shape with
// `shifts` copies of each frame; `mask` likewise when there is a mask file
// (nullptr otherwise; interleaved, the mask is in `sprite`). `shifted_mask`
// is left alone without one. False when out of memory, with the results
// left empty.
bool shift_frames(const SpriteShape& shape, unsigned shifts, const ByteBuffer& sprite, const ByteBuffer* mask,
                  ByteBuffer& shifted_sprite, ByteBuffer& shifted_mask);
