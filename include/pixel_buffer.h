#pragma once

#include "byte_buffer.h"

// The picture's pixel rows, top line first, two pixels to a byte (the high
// nibble is the left pixel). Each nibble is an index into the bitmap's palette.
using PixelBuffer = ByteBuffer;
