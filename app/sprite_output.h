#pragma once

#include <optional>
#include <string>

#include "bitmap_header.h"
#include "plane_set.h"
#include "sprite_layout.h"

// The layout a mode argument asks for, from its first character: none or
// '0' is per_line, '1' whole_sprite; anything else names no layout, and the
// sprite is its size bytes alone.
std::optional<SpriteLayout> layout_from_mode(const char* mode);

enum class SpriteWrite { written, no_name, cannot_write };

struct SpriteWriteResult {
    SpriteWrite outcome = SpriteWrite::cannot_write;
    std::string target;  // the sprite's path, "" when none can be formed
};

// Writes the sprite to `target` ("": no name could be formed). An existing
// sprite is replaced only by a complete new one (replace_files).
SpriteWriteResult write_sprite(const std::string& target, std::optional<SpriteLayout> layout,
                               const BitmapHeader& header, const PlaneSet& planes);
