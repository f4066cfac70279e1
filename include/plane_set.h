#pragma once

#include <array>
#include <cstddef>

#include "byte_buffer.h"

// The picture dealt out over the four memory blocks of the screen mode:
// plane 0 is block #c000, plane 1 #4000, plane 2 #e000, plane 3 #6000.
// All four hold `plane_length` bytes.
struct PlaneSet {
    std::array<ByteBuffer, 4> planes;
    std::size_t plane_length = 0;
};
