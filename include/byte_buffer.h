#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Gives a buffer's bytes back the way allocate_bytes (io/allocate_bytes.h)
// took them.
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

// A run of bytes that lives in some buffer: a piece of a file to write.
struct ByteSpan {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
