/*
 * Holds the arithmetic of sprite files: how long a stored frame is, how many there are and where
 * their planes lie. The length rule and its reverse share one factor, so they stay in step. The
 * shape functions build on that rule, and both the allocation and the plane views take their
 * offsets from them, so a change to the stored size reaches both.
 */
#include "sprite_file.h"

#include "allocate_bytes.h"

std::array<std::uint8_t, 2> size_bytes_of(SpriteSize size) {
    // A line of 256 bytes is written as 0 and a height of 300 as 44, so a reader needs the file's
    // length to recover them.
    return {static_cast<std::uint8_t>(size.line_bytes % 256), static_cast<std::uint8_t>(size.height % 256)};
}

std::uint64_t frame_count(SpriteSize picture, SpriteSize frame) {
    // Tested before the zero check, so an empty picture that is its own frame still counts as one.
    if (frame.line_bytes == picture.line_bytes && frame.height == picture.height) {
        return 1;
    }
    if (frame.line_bytes == 0 || frame.height == 0) {
        return 0;
    }
    // Both divisions round down, so leftover edges are dropped: a picture of 10 x 50 in frames of
    // 4 x 16 gives 2 x 3 = 6.
    return picture.line_bytes / frame.line_bytes * (picture.height / frame.height);
}

namespace {

// Each byte of a plane is a byte of the frame, or with the mask inside a
// pair of them: four planes.
std::uint64_t bytes_per_plane_byte(bool interleave) { return interleave ? 8 : 4; }

}  // namespace

std::uint64_t stored_frame_bytes(SpriteSize size, std::optional<SpriteLayout> layout, bool interleave) {
    if (!layout) {
        return frame_header_bytes;
    }
    return frame_header_bytes + bytes_per_plane_byte(interleave) * size.line_bytes * size.height;
}

std::optional<std::uint64_t> stored_plane_bytes(std::uint64_t bytes, bool interleave) {
    const std::uint64_t per = bytes_per_plane_byte(interleave);
    // The length is compared first because the unsigned subtraction would wrap below 2. With the
    // mask inside, 130 bytes give 128 / 8 = 16 a plane; exactly 2 bytes give 0, not none.
    if (bytes < frame_header_bytes || (bytes - frame_header_bytes) % per != 0) {
        return std::nullopt;
    }
    return (bytes - frame_header_bytes) / per;
}

std::optional<std::uint64_t> unmasked_frame_bytes(std::uint64_t bytes) {
    if (bytes < frame_header_bytes || (bytes - frame_header_bytes) % 2 != 0) {
        return std::nullopt;
    }
    return frame_header_bytes + (bytes - frame_header_bytes) / 2;
}

std::uint64_t shape_frames(const SpriteShape& shape) { return frame_count(shape.picture, shape.frame); }

std::uint64_t shape_copies(const SpriteShape& shape) { return shape_frames(shape) * shape.shifts; }

SpriteSize stored_size(const SpriteShape& shape) {
    // One extra column is 8 pixels, enough for the largest shift, 7 pixels with 8 copies.
    return {shape.frame.line_bytes + (shape.shifts > 1 ? 1 : 0), shape.frame.height};
}

std::uint64_t shape_frame_bytes(const SpriteShape& shape) {
    return stored_frame_bytes(stored_size(shape), shape.layout, shape.interleave);
}

bool allocate_sprite_file(const SpriteShape& shape, ByteBuffer& file) {
    const std::uint64_t frames = shape_copies(shape);
    const std::uint64_t frame_bytes = shape_frame_bytes(shape);
    if (!allocate_bytes(file, frames * frame_bytes)) {
        return false;
    }
    const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(stored_size(shape));
    for (std::uint64_t f = 0; f < frames; ++f) {
        file.data[f * frame_bytes] = size_bytes[0];
        file.data[f * frame_bytes + 1] = size_bytes[1];
    }
    return true;
}

PlaneSet sprite_file_planes(const SpriteShape& shape, ByteBuffer& file, unsigned lane) {
    const SpriteLayout layout = shape.layout.value_or(SpriteLayout::per_line);
    if (shape.shifts <= 1) {
        return plane_views(file.data.get(), shape.picture, shape.frame, layout, shape.interleave, lane);
    }
    // Copy 0 holds the frame unmoved, in the first frame.line_bytes bytes of
    // each line of the wider stored frame; a frame's copy 0 is `shifts`
    // stored frames on from the one before.
    const SpriteSize stored = stored_size(shape);
    PlaneSet views = plane_views(file.data.get(), stored, stored, layout, shape.interleave, lane);
    views.picture = shape.picture;
    views.frame = shape.frame;
    // The call above was given the stored size as the picture, so its count across is for a single
    // frame and must be worked out again from the real sizes.
    views.across = shape.frame.line_bytes == 0 ? 0 : shape.picture.line_bytes / shape.frame.line_bytes;
    // With 4 shifts and a frame of 2 x 16, a stored frame is 2 + 4 x 3 x 16 = 194 bytes, so the
    // step is 776.
    views.frame_step = shape.shifts * shape_frame_bytes(shape);
    return views;
}
