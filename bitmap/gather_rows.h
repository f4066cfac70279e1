#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "index_lines.h"
#include "line_sink.h"

// The checks every uncompressed picture passes before its rows are read:
// the width, every row inside the file, and the picture's size.
BitmapProblem check_stored_rows(const FileImage& image, const BitmapHeader& header);

// Sends the uncompressed pixel rows of a 1-bit or a 4-bit bitmap to `sink`,
// each as a line of two 4-bit palette indices a byte. A bitmap with a
// positive height stores its bottom line first; one with a negative height
// is already stored top line first.
//
// It makes the checks above before it reads, and returns the problem it
// met, or out_of_memory.
BitmapProblem gather_rows(const FileImage& image, const BitmapHeader& header, LineSink sink);

// The same checks for the rows of an 8-bit bitmap, one palette index a
// byte; its lines are then read where the file holds them.
BitmapProblem gather_index_rows(const FileImage& image, const BitmapHeader& header, IndexLines& lines);

// Where the file holds the rows of an uncompressed 4-bit or 8-bit bitmap
// that passed check_stored_rows: a 4-bit row is a line as it is (at a width
// that is a multiple of 8 its padding follows the line's bytes).
IndexLines stored_index_lines(const FileImage& image, const BitmapHeader& header);
