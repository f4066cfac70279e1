#pragma once

#include <cstdint>

// Where the PNG decoder sends the picture, a row at a time: row y as the
// picture is seen (0 the top one), in the form decode_png_rows gives. The
// bytes are the decoder's until the call returns. Every row is sent once,
// top to bottom.
struct PngRowSink {
    void (*take)(void* context, std::uint64_t y, const std::uint8_t* row) = nullptr;
    void* context = nullptr;
};
