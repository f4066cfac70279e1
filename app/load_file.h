#pragma once

#include <cstddef>
#include <cstdint>

#include "file_image.h"

enum class LoadStatus { loaded, cannot_open, out_of_memory };

// Reads the whole file at `path` into `image` in one read. A path that is
// not a regular file (a folder, say), or a read that returns fewer bytes
// than the file's length, counts as one that cannot be opened.
LoadStatus load_file(const char* path, FileImage& image);

// The same from bytes already in memory.
LoadStatus load_bytes(const std::uint8_t* bytes, std::size_t length, FileImage& image);
