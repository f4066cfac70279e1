#pragma once

#include "bitmap_header.h"
#include "file_image.h"
#include "pixel_buffer.h"

// Copies the pixel rows into `pixels`, top line first. A bitmap with a
// positive height stores its bottom line first; one with a negative height
// is already stored top line first. The rows must lie inside the file
// (check_pixel_rows). Returns false when the buffer cannot be allocated.
bool gather_rows(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels);
