#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"

// Allocates `size` bytes without throwing. On failure the buffer is left
// empty and false is returned, so the caller can report it and stop.
// Buffers of 2 MiB or more start on a 2 MiB boundary and, on Linux, ask for
// transparent huge pages: a fresh 32 MiB buffer then costs a few hundred
// page faults on its first touch instead of eight thousand.
bool allocate_bytes(ByteBuffer& buffer, std::uint64_t size);

// The same hint for the whole 2 MiB pages inside memory allocated
// elsewhere (a std::vector's), before it is first touched.
void advise_huge_pages_within(void* bytes, std::size_t size);
