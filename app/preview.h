#pragma once

#include <cstdio>

// quadrelle-preview: reads a sprite file and writes a BMP showing what the
// screen shows. Messages go to `err`, the help and version texts to `out`.
// Returns 0 on success, 1 when the preview could not be made, 2 for a
// command line it does not understand.
int run_preview(int argc, const char* const argv[], std::FILE* out = stdout, std::FILE* err = stderr);
