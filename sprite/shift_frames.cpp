#include "shift_frames.h"

#include <cstring>
#include <new>
#include <vector>

#include "plane_set.h"

namespace {

// The left pixel of a screen byte moved to the right position, and the
// right pixel to the left one: bright 6 <-> 7, green, red and blue 2..0 <-> 5..3.
constexpr std::uint8_t left_to_right(std::uint8_t b) {
    return static_cast<std::uint8_t>((b << 1 & 0x80) | (b << 3 & 0x38));
}
constexpr std::uint8_t right_to_left(std::uint8_t b) {
    return static_cast<std::uint8_t>((b >> 1 & 0x40) | (b >> 3 & 0x07));
}

static_assert(left_to_right(0x47) == 0xB8 && right_to_left(0xB8) == 0x47);
static_assert(left_to_right(0xB8) == 0 && right_to_left(0x47) == 0);

// The pairs that may fall outside the frame on either side of a line: up
// to 4 (7 pixels) on the left, and the 4 of the wider copy on the right.
constexpr std::uint64_t margin = 4;

// One lane of a file (its own planes, or the mask's or the sprite's in an
// interleaved file) from the frames into their copies.
struct Lane {
    const ByteBuffer* from;
    ByteBuffer* to;
    unsigned lane;
    std::uint8_t outside;  // the byte of pixels outside the frame
};

void shift_lane(const SpriteShape& shape, const SpriteShape& shifted, const Lane& lane, std::uint8_t* pairs) {
    const SpriteLayout layout = *shape.layout;
    const SpriteSize frame = shape.frame;
    const SpriteSize stored = stored_size(shifted);
    const std::uint64_t frame_bytes = shape_frame_bytes(shape);
    const std::uint64_t stored_bytes = shape_frame_bytes(shifted);
    const std::uint64_t frame_pairs = 4 * frame.line_bytes;
    const std::uint64_t frames = shape_frames(shape);
    const std::uint64_t step = shape.interleave ? 2 : 1;
    std::memset(pairs, lane.outside, static_cast<std::size_t>(frame_pairs + 2 * margin));
    std::uint8_t* const line = pairs + margin;
    // The views of frame 0 and of its copy 0; the others are whole frames on.
    const ConstPlaneSet source =
        plane_views<const std::uint8_t>(lane.from->data.get(), frame, frame, layout, shape.interleave, lane.lane);
    const PlaneSet copy = plane_views(lane.to->data.get(), stored, stored, layout, shape.interleave, lane.lane);
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (std::uint64_t y = 0; y < frame.height; ++y) {
            for (unsigned k = 0; k < 4; ++k) {
                const std::uint8_t* bytes = source.segment(k, y, 0) + f * frame_bytes;
                for (std::uint64_t g = 0; g < frame.line_bytes; ++g) {
                    line[4 * g + k] = bytes[g * step];
                }
            }
            for (unsigned s = 0; s < shifted.shifts; ++s) {
                const unsigned d = s * 8 / shifted.shifts;
                const std::uint8_t* const from = line - d / 2;
                // The pair before each: one pointer back, in the margin, for
                // from[p - 1] at p = 0 would add 2^64 - 1 to the pointer.
                const std::uint8_t* const before = from - 1;
                const std::uint64_t at = (f * shifted.shifts + s) * stored_bytes;
                for (unsigned k = 0; k < 4; ++k) {
                    std::uint8_t* bytes = copy.segment(k, y, 0) + at;
                    if (d % 2 == 0) {
                        for (std::uint64_t g = 0; g < stored.line_bytes; ++g) {
                            bytes[g * step] = from[4 * g + k];
                        }
                    } else {
                        for (std::uint64_t g = 0; g < stored.line_bytes; ++g) {
                            const std::uint64_t p = 4 * g + k;
                            bytes[g * step] =
                                static_cast<std::uint8_t>(right_to_left(before[p]) | left_to_right(from[p]));
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

bool shift_frames(const SpriteShape& shape, unsigned shifts, const ByteBuffer& sprite, const ByteBuffer* mask,
                  ByteBuffer& shifted_sprite, ByteBuffer& shifted_mask) {
    SpriteShape shifted = shape;
    shifted.shifts = shifts;
    if (!allocate_sprite_file(shifted, shifted_sprite) ||
        (mask != nullptr && !allocate_sprite_file(shifted, shifted_mask))) {
        shifted_sprite = {};
        shifted_mask = {};
        return false;
    }
    // Without a layout a frame is its size bytes alone, already in place.
    if (!shape.layout) {
        return true;
    }
    std::vector<std::uint8_t> pairs;
    try {
        pairs.resize(static_cast<std::size_t>(4 * shape.frame.line_bytes + 2 * margin));
    } catch (const std::bad_alloc&) {
        shifted_sprite = {};
        shifted_mask = {};
        return false;
    }
    // Sprite bits are 0 outside the frame, mask bits all set.
    if (shape.interleave) {
        shift_lane(shape, shifted, {&sprite, &shifted_sprite, 0, 0xFF}, pairs.data());
        shift_lane(shape, shifted, {&sprite, &shifted_sprite, 1, 0x00}, pairs.data());
    } else {
        shift_lane(shape, shifted, {&sprite, &shifted_sprite, 0, 0x00}, pairs.data());
        if (mask != nullptr) {
            shift_lane(shape, shifted, {mask, &shifted_mask, 0, 0xFF}, pairs.data());
        }
    }
    return true;
}
