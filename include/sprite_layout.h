#pragma once

// How the four planes follow one another in the sprite file.
enum class SpriteLayout {
    per_line,      // mode 0: line 1 of planes 0..3, then line 2 of planes 0..3, ...
    whole_sprite,  // mode 1: plane 0 whole, then plane 1, plane 2, plane 3
};
