#pragma once

#include <cstdint>

#include "load_file.h"

// What load_file takes from the system's own source file, and gives it.
// Each system has its own: load_file_posix.cpp, load_file_windows.cpp, or
// load_file_portable.cpp for standard C++ alone; the build picks one, as
// io_platform.h picks its branch.

// The file at `path`, whole, into `image` (allocate_image sizes it): a
// regular file only, of at most `largest` bytes.
LoadStatus read_whole_file(const char* path, FileImage& image, std::uint64_t largest);

// `image` made `length` bytes long, with the terminating 0 byte after them:
// too_large past `largest`, out_of_memory when it cannot be had.
LoadStatus allocate_image(FileImage& image, std::uint64_t length, std::uint64_t largest);
