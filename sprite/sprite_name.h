#pragma once

#include <string>
#include <string_view>

// Which characters end a folder in a path: '/' everywhere; on Windows also
// '\' and the ':' of a drive.
enum class PathStyle { posix, windows };

#ifdef _WIN32
inline constexpr PathStyle native_path_style = PathStyle::windows;
#else
inline constexpr PathStyle native_path_style = PathStyle::posix;
#endif

// The sprite's name, beside the input: the folder part of the path as given,
// then the file name with its leading dots skipped, up to its next dot, then
// ".spr". "gfx/my.sun.bmp" gives "gfx/my.spr". Returns "" when no name is
// left (a file name of dots only).
std::string make_output_name(std::string_view input_path, PathStyle style = native_path_style);
