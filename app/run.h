#pragma once

#include <cstdio>

// One run of the program: banner, usage or conversion, with the whole
// report printed to `out`. argv[1] is the bitmap's path, argv[2] the mode.
// Returns the exit status: 0 when a sprite was written (or for the usage
// text), 1 when a file was named and no sprite was written.
int run(int argc, const char* const argv[], std::FILE* out = stdout);
