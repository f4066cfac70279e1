/*
 * Separates sprite files that carry their mask inside, and draws a run of frames as one grid
 * picture of pixel codes. The two files that deinterleave makes have the plain frame length that
 * frames_to_sheet steps by, so they can be passed on as its sprite and mask. Each frame is decoded
 * on its own, masked if there is a mask, then copied into its cell.
 */
#include "sprite_sheet.h"

#include <cstring>

#include "allocate_bytes.h"
#include "plane_set.h"
#include "sprite_decode.h"
#include "sprite_file.h"

bool deinterleave(const std::uint8_t* file, std::size_t length, std::size_t frame_bytes, ByteBuffer& sprite,
                  ByteBuffer& mask) {
    constexpr std::size_t header = frame_header_bytes;
    const std::optional<std::uint64_t> unmasked = unmasked_frame_bytes(frame_bytes);
    // A frame length below 2 has no unmasked length, so the test stops there and the remainder is
    // never taken by zero.
    if (!unmasked || length % frame_bytes != 0) {
        return false;
    }
    const auto plain = static_cast<std::size_t>(*unmasked);
    const std::size_t frames = length / frame_bytes;
    if (!allocate_bytes(sprite, frames * plain) || !allocate_bytes(mask, frames * plain)) {
        return false;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* in = file + f * frame_bytes;
        std::uint8_t* s = sprite.data.get() + f * plain;
        std::uint8_t* m = mask.data.get() + f * plain;
        // The size bytes are the frame's first bytes, in both files; the
        // pairs after them are each a mask byte, then a sprite byte.
        std::memcpy(s, in, header);
        std::memcpy(m, in, header);
        // A frame of 130 bytes has a plain length of 66, so this runs 64 times; i = 0 takes the
        // mask from byte 2 and the sprite from byte 3.
        for (std::size_t i = 0; i < plain - header; ++i) {
            m[header + i] = in[header + 2 * i];
            s[header + i] = in[header + 2 * i + 1];
        }
    }
    return true;
}

namespace {

// One frame as rows of pixel codes.
bool frame_rows(const std::uint8_t* frame, SpriteSize size, SpriteLayout layout, unsigned scale, ByteBuffer& rows) {
    return planes_to_rows(read_planes(frame, size, layout), size, scale, rows);
}

}  // namespace

// The sprite, and the mask if not null, must hold all the frames at this size and layout. The
// sheet's width and height are set before the allocation, so its contents count only when true is
// returned.
bool frames_to_sheet(const std::uint8_t* sprite, const std::uint8_t* mask, SpriteSize size, std::uint64_t frames,
                     std::uint64_t columns, SpriteLayout layout, unsigned scale, Sheet& sheet) {
    if (columns == 0 || frames == 0) {
        return false;
    }
    const std::uint64_t across = frames < columns ? frames : columns;
    // Rounds up, so 10 frames in 4 columns take 3 rows; 3 frames in 4 columns make a sheet only 3
    // across.
    const std::uint64_t down = (frames + columns - 1) / columns;
    const std::uint64_t frame_width = size.line_bytes * 8 * scale;
    const std::uint64_t frame_height = size.height * scale;
    sheet.width = across * frame_width;
    sheet.height = down * frame_height;
    if (!allocate_bytes(sheet.rows, sheet.width / 2 * sheet.height)) {
        return false;
    }
    // The cells no frame fills (past the last frame of the last row) in the
    // see-through code, shown in pink: black is a screen colour.
    std::memset(sheet.rows.data.get(), see_through_code << 4 | see_through_code, sheet.rows.size);
    const std::uint64_t frame_bytes = stored_frame_bytes(size, layout, false);
    const std::uint64_t row_bytes = frame_width / 2;  // a multiple of 4: whole bytes
    ByteBuffer rows;
    ByteBuffer mask_rows;
    for (std::uint64_t f = 0; f < frames; ++f) {
        if (!frame_rows(sprite + f * frame_bytes, size, layout, scale, rows) ||
            (mask != nullptr && !frame_rows(mask + f * frame_bytes, size, layout, scale, mask_rows))) {
            return false;
        }
        if (mask != nullptr) {
            // Both were decoded with the same size, layout and scale, so byte i covers the same
            // two pixels in each.
            for (std::size_t i = 0; i < rows.size; ++i) {
                const std::uint8_t m = mask_rows.data[i];
                std::uint8_t& pair = rows.data[i];
                // One set mask bit is enough to make the whole pixel see-through; the other half
                // of the byte keeps its pixel.
                if ((m & 0xF0) != 0) {
                    pair = static_cast<std::uint8_t>((pair & 0x0F) | see_through_code << 4);
                }
                if ((m & 0x0F) != 0) {
                    pair = static_cast<std::uint8_t>((pair & 0xF0) | see_through_code);
                }
            }
        }
        // The division comes first and drops the remainder: with 4 columns, frame 5 goes to row 1,
        // column 1.
        std::uint8_t* corner =
            sheet.rows.data.get() + f / columns * frame_height * (sheet.width / 2) + f % columns * row_bytes;
        // Copied line by line because a sheet line spans all the columns, while the frame's own
        // lines are packed together.
        for (std::uint64_t y = 0; y < frame_height; ++y) {
            std::memcpy(corner + y * (sheet.width / 2), rows.data.get() + y * row_bytes,
                        static_cast<std::size_t>(row_bytes));
        }
    }
    return true;
}
