#pragma once

#include <cstdint>

// Where a decoder sends the picture, a line at a time: line y as the
// picture is seen (0 the top one), its pixels as the decoder gives them. The
// bytes are the decoder's until the call returns. Every line of the picture
// is sent once, in the order the file stores them.
struct LineSink {
    void (*take)(void* context, std::uint64_t y, const std::uint8_t* line) = nullptr;
    void* context = nullptr;

    void operator()(std::uint64_t y, const std::uint8_t* line) const { take(context, y, line); }
};
