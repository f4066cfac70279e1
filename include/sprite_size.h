#pragma once

#include <cstdint>

#include "bitmap_header.h"

// A sprite's picture size: width / 8 bytes a line in each plane, and lines.
struct SpriteSize {
    std::uint64_t line_bytes = 0;
    std::uint64_t height = 0;
};

// The size of the sprite a bitmap gives: its width / 8 (a width below 8
// gives 0) and its number of rows, whichever order they are stored in.
inline SpriteSize sprite_size_of(const BitmapHeader& header) {
    return {header.width > 0 ? static_cast<std::uint64_t>(header.width) / 8 : 0, row_count(header)};
}
