#pragma once

#include <string>
#include <string_view>

#include "path_style.h"

// The sprite's name, beside the input: the folder part of the path as given,
// then the file name with its leading dots skipped, up to its next dot, then
// ".spr". "gfx/my.sun.bmp" gives "gfx/my.spr". Returns "" when no name is
// left (a file name of dots only).
std::string make_output_name(std::string_view input_path, PathStyle style = native_path_style);
