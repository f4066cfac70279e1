#pragma once

#include <cstdint>
#include <cstdio>

// quadrelle-preview: reads a sprite file and writes a BMP showing what the
// screen shows (preview_command_line.h has the arguments). Messages go to
// `err`, the help and version texts and the line that names the picture
// written to `out`. Returns 0 on success, 1 when the preview could not be
// made or `out` could not be written, 2 for a command line it does not
// understand.
int run_preview(int argc, const char* const argv[], std::FILE* out = stdout, std::FILE* err = stderr);

// The largest picture written: 16384 pixels a side and 2^28 pixels in all, a
// BMP of 128 MiB and as much again for the sheet it is made from. A sheet of
// frames that is larger may fit with a smaller -s or another --columns.
inline constexpr std::uint64_t largest_preview_side = 16384;
inline constexpr std::uint64_t largest_preview_pixels = std::uint64_t{1} << 28;
