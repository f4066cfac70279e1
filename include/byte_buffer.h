#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

// A block of heap bytes that knows its length. Every buffer of a run is one
// of these; it is released when its owner goes out of scope, on every path.
struct ByteBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

// Allocates `size` bytes without throwing. On failure the buffer is left
// empty and false is returned, so the caller can report it and stop.
inline bool allocate_bytes(ByteBuffer& buffer, std::uint64_t size) {
    buffer.data.reset();
    buffer.size = 0;
    if (size > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    buffer.data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    if (!buffer.data) {
        return false;
    }
    buffer.size = static_cast<std::size_t>(size);
    return true;
}
