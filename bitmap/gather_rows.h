#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "index_lines.h"
#include "pixel_buffer.h"

// Copies the uncompressed pixel rows of a 1-bit or a 4-bit bitmap into
// `pixels`, top line first, two 4-bit palette indices a byte. A bitmap with
// a positive height stores its bottom line first; one with a negative height
// is already stored top line first.
//
// It checks the width and that every row lies inside the file before it
// reads, and returns the problem it met, or out_of_memory.
BitmapProblem gather_rows(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels);

// The same checks for the rows of an 8-bit bitmap, one palette index a
// byte; its lines are then read where the file holds them.
BitmapProblem gather_index_rows(const FileImage& image, const BitmapHeader& header, IndexLines& lines);
