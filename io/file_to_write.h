#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_buffer.h"

// The records of a file to write, which replace_files() (replace_file.h)
// takes and each system's steps (file_target.h) write.

// Contents made while they are written, a chunk at a time, for a file too
// large to hold whole in memory beside what it is made from. Each call of
// `fill` puts at most `capacity` bytes (at least 1) at `buffer` and returns
// how many it put: 0 once it has given everything, produce_failed if it
// cannot make them, which fails the file as a failed write does. The chunks
// are made in `chunk`, the caller's memory, so the writer allocates nothing
// for them. A producer is run once, from its start, to its end or its
// failure.
struct ContentProducer {
    std::size_t (*fill)(void* context, std::uint8_t* buffer, std::size_t capacity) = nullptr;
    void* context = nullptr;
    std::span<std::uint8_t> chunk;
};

inline constexpr std::size_t produce_failed = static_cast<std::size_t>(-1);

// One file to write: its path and its contents, the spans one after another,
// then whatever the producer (where it has one) gives. The spans point into
// buffers, and the producer's context, that must live until the files are
// written.
struct FileToWrite {
    std::string path;
    std::vector<ByteSpan> contents;
    ContentProducer producer;
};
