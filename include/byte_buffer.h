#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Gives a buffer's bytes back the way allocate_bytes took them.
struct ByteDeleter {
    std::size_t alignment = 0;  // 0: plain new[]
    void operator()(std::uint8_t* bytes) const noexcept;
};

// A block of heap bytes that knows its length. Every buffer of a run is one
// of these; it is released when its owner goes out of scope, on every path.
struct ByteBuffer {
    std::unique_ptr<std::uint8_t[], ByteDeleter> data;
    std::size_t size = 0;
};

// Allocates `size` bytes without throwing. On failure the buffer is left
// empty and false is returned, so the caller can report it and stop.
// Buffers of 2 MiB or more start on a 2 MiB boundary and, on Linux, ask for
// transparent huge pages: a fresh 32 MiB buffer then costs a few hundred
// page faults on its first touch instead of eight thousand.
bool allocate_bytes(ByteBuffer& buffer, std::uint64_t size);

// A run of bytes that lives in some buffer: a piece of a file to write.
struct ByteSpan {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
