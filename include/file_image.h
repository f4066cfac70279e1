#pragma once

#include <cstddef>

#include "byte_buffer.h"

// The whole input file in memory. `bytes` holds `length` + 1 bytes: the
// file's contents followed by one byte of value 0. Every reader checks
// `length` before it reads; none relies on the extra byte, and under
// AddressSanitizer reading it is an error.
struct FileImage {
    ByteBuffer bytes;
    std::size_t length = 0;
};
