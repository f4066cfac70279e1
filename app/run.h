#pragma once

#include <cstdio>

// One run of the program: banner, usage, help, version or conversion, with
// the whole report printed to `out` (command_line.h has the arguments).
// Command-line errors, and with -q a failure's message, go to `err`.
// Returns the exit status: 0 when a sprite was written (or for the usage,
// help and version texts), 1 when a file was named and no sprite was
// written, or the report could not be written, 2 for a command line it does
// not understand.
int run(int argc, const char* const argv[], std::FILE* out = stdout, std::FILE* err = stderr);
