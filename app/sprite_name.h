#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "path_style.h"

// The sprite's name, beside the input: the folder part of the path as given,
// then the file name with its leading dots skipped, up to its next dot, then
// ".spr". "gfx/my.sun.bmp" gives "gfx/my.spr". Returns "" when no name is
// left (a file name of dots only).
std::string make_output_name(std::string_view input_path, PathStyle style = native_path_style);

// The same name with another extension: ".screen" for a whole screen.
std::string output_name_beside(std::string_view input_path, std::string_view extension,
                               PathStyle style = native_path_style);

// A file beside the sprite: the sprite's path with the part of its file name
// from the last dot (not the first character) replaced by `extension`, or
// with `extension` appended when there is none. "gfx/hero.spr" and ".msk"
// give "gfx/hero.msk".
std::string companion_name(std::string_view sprite_path, std::string_view extension,
                           PathStyle style = native_path_style);

// C99 promises 63 significant characters in a name inside a file, and sdcc
// fails on far longer ones. A listing's longest names are the prefix and 13
// more ("_HEADER_BYTES", "_FRAME_OFFSET"), or its header guard,
// "QUADRELLE_" and "_H" around a part of at most 51 characters.
inline constexpr std::size_t listing_name_most = 63;
inline constexpr std::size_t listing_prefix_most = listing_name_most - 13;
inline constexpr std::size_t listing_part_most = listing_name_most - 12;

// `name` if it has at most `most` characters (at least 10); else its first
// `most` - 9, '_' and 8 hexadecimal digits of a hash of the whole name, so
// that two long names that start alike still differ.
std::string fit_name(std::string name, std::size_t most);

// The prefix of the names a listing gives: the sprite's file name without
// its extension (as companion_name cuts it), and "spr_" before a leading
// digit or where nothing is left: "hero.spr" gives "hero", "2hero.spr"
// "spr_2hero". A name that holds characters other than ASCII letters,
// digits and '_' has each run of them as one '_' (none at its ends), then
// '_' and 8 hexadecimal digits of a hash of the whole name, so that two
// names never give one prefix: "2 hero-walk.spr" gives
// "spr_2_hero_walk_HHHHHHHH", a Cyrillic name "spr_HHHHHHHH". Then fitted to
// listing_prefix_most characters.
std::string listing_prefix(std::string_view sprite_path, PathStyle style = native_path_style);

// Whether `name` can be a listing's prefix (--prefix): 1 to
// listing_prefix_most ASCII letters, digits and '_', not starting with a
// digit.
bool is_listing_prefix(std::string_view name);

// The include guard of the C header of the sprite at `sprite_path`, unique
// to its file name: "QUADRELLE_", the file name with each byte that is not
// an ASCII letter or digit as '_' and two upper-case hexadecimal digits
// (fitted to listing_part_most characters), "_H". "hero-walk.spr" gives
// "QUADRELLE_hero_2Dwalk_2Espr_H".
std::string header_guard(std::string_view sprite_path, PathStyle style = native_path_style);
