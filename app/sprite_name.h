#pragma once

#include <string>
#include <string_view>

#include "path_style.h"

// The sprite's name, beside the input: the folder part of the path as given,
// then the file name with its leading dots skipped, up to its next dot, then
// ".spr". "gfx/my.sun.bmp" gives "gfx/my.spr". Returns "" when no name is
// left (a file name of dots only).
std::string make_output_name(std::string_view input_path, PathStyle style = native_path_style);

// A file beside the sprite: the sprite's path with the part of its file name
// from the last dot (not the first character) replaced by `extension`, or
// with `extension` appended when there is none. "gfx/hero.spr" and ".msk"
// give "gfx/hero.msk".
std::string companion_name(std::string_view sprite_path, std::string_view extension,
                           PathStyle style = native_path_style);

// The prefix of the names a listing gives: the sprite's file name without
// its extension (as companion_name cuts it), each character that is not an
// ASCII letter, digit or '_' as '_', and "spr_" before a leading digit:
// "2 hero-walk.spr" gives "spr_2_hero_walk".
std::string listing_prefix(std::string_view sprite_path, PathStyle style = native_path_style);
