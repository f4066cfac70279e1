#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The frame table of a listing the converter wrote, read back: from an
// include (.inc), the words of the DW lines after "P_FRAME_TABLE:"; from a C
// header (.h), the numbers of "P_FRAME_OFFSET[...] = { ... };". Each is the
// offset in the sprite file (and the mask file) of one frame's copy, frame f
// copy s at f x shifts + s: a sheet stored with --dedup names the same
// stored frame for each of its repeats. False when the text holds no such
// table, or a number in it is no 16-bit word.
bool read_frame_table(std::string_view listing, std::vector<std::uint32_t>& offsets);
