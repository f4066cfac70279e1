/*
 * Converts a whole 256 x 192 picture between planes with their lines top first and the screen's
 * own line order. Both public functions allocate their result, then pass it to one copying loop,
 * so the two directions share a single line mapping; the sprite direction puts the two size bytes
 * in front first.
 */
#include "screen_file.h"

#include <cstring>

#include "allocate_bytes.h"
#include "sprite_file.h"

namespace {

// Each line of each block, from a block's lines top first at `planes` to
// the screen's order at `screen`, or back.
enum class Direction { to_screen, to_planes };

void move_lines(const std::uint8_t* from, std::uint8_t* to, Direction direction) {
    for (std::uint64_t k = 0; k < 4; ++k) {
        for (unsigned y = 0; y < screen_height; ++y) {
            const std::uint64_t in_order = k * screen_block_bytes + y * screen_line_bytes;
            const std::uint64_t on_screen = k * screen_block_bytes + screen_offset(0, y);
            if (direction == Direction::to_screen) {
                std::memcpy(to + on_screen, from + in_order, screen_line_bytes);
            } else {
                std::memcpy(to + in_order, from + on_screen, screen_line_bytes);
            }
        }
    }
}

}  // namespace

bool screen_from_planes(const std::uint8_t* planes, ByteBuffer& screen) {
    if (!allocate_bytes(screen, screen_file_bytes)) {
        return false;
    }
    move_lines(planes, screen.data.get(), Direction::to_screen);
    return true;
}

bool sprite_from_screen(const std::uint8_t* screen, ByteBuffer& sprite) {
    if (!allocate_bytes(sprite, frame_header_bytes + screen_file_bytes)) {
        return false;
    }
    // The sizes are 32 and 192, both below 256, so neither byte wraps.
    const std::array<std::uint8_t, 2> size = size_bytes_of(screen_size);
    sprite.data[0] = size[0];
    sprite.data[1] = size[1];
    move_lines(screen, sprite.data.get() + frame_header_bytes, Direction::to_planes);
    return true;
}
