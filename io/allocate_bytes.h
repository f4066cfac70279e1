#pragma once

#include <cstdint>

#include "byte_buffer.h"

// Allocates `size` bytes without throwing. On failure the buffer is left
// empty and false is returned, so the caller can report it and stop.
// Buffers of 2 MiB or more start on a 2 MiB boundary and, on Linux, ask for
// transparent huge pages: a fresh 32 MiB buffer then costs a few hundred
// page faults on its first touch instead of eight thousand.
bool allocate_bytes(ByteBuffer& buffer, std::uint64_t size);
