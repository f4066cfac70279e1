#pragma once

#include <cstdint>

#include "palette_use.h"

// Adds the pixels of line y (`width` of them) to `use`: at 4 bits two
// palette indices a byte, the high nibble first; at 8 bits one a byte. The
// lines may come in any order, each once: the first pixel of an index stays
// the first in reading order.
void count_line_use(PaletteUse& use, std::uint64_t y, const std::uint8_t* line, std::uint64_t width, unsigned bits);
