#pragma once

#include <cstdint>

// A sprite's picture size: width / 8 bytes a line in each plane, and lines.
struct SpriteSize {
    std::uint64_t line_bytes = 0;
    std::uint64_t height = 0;
};

// The size of the sprite a picture of that many pixels gives: its width / 8
// and its lines.
inline SpriteSize sprite_size_of(std::uint64_t width, std::uint64_t height) { return {width / 8, height}; }
