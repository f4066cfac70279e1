#pragma once

#include <cstddef>
#include <cstdint>

#include "file_image.h"

enum class LoadStatus { loaded, cannot_open, too_large, out_of_memory };

// Reads the whole file at `path` into `image` in one read. The file is
// opened first and then examined, so that what is read is what was checked:
// anything but a regular file (a folder, a device, a named pipe, which is
// opened without waiting for a writer), or a read that returns fewer bytes
// than the open file's length, counts as a file that cannot be opened. A
// file longer than `largest` bytes is too_large, and not read.
LoadStatus load_file(const char* path, FileImage& image, std::uint64_t largest);

// The same from bytes already in memory.
LoadStatus load_bytes(const std::uint8_t* bytes, std::size_t length, FileImage& image);
