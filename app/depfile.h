#pragma once

#include <string>
#include <string_view>
#include <vector>

// A make-style dependency file, as compilers write them for make and Ninja
// (a depfile): one line, the targets, ':', the prerequisite. Each name as
// make reads it: a space or a '#' after a backslash, a '$' doubled.
// "gfx/hero.spr gfx/hero.msk: art/hero.png\n".
std::string depfile_text(const std::vector<std::string>& targets, std::string_view prerequisite);
