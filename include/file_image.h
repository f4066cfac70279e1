#pragma once

#include <cstddef>

#include "byte_buffer.h"

// The whole input file in memory. `bytes` holds `length` + 1 bytes: the
// file's contents followed by one byte of value 0, so that looking at the
// two signature bytes of an empty or one-byte file stays inside the buffer.
struct FileImage {
    ByteBuffer bytes;
    std::size_t length = 0;
};
