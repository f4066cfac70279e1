#pragma once

#include <cstdio>

#include "bitmap_header.h"
#include "file_image.h"
#include "plane_set.h"

// One run of the program: banner, usage or conversion, with the whole
// report printed to `out`. argv[1] is the bitmap's path, argv[2] the mode.
// Returns the exit status: 0 when a sprite was written (or for the usage
// text), 1 when a file was named and no sprite was written.
int run(int argc, const char* const argv[], std::FILE* out = stdout);

// Everything between loading the file and writing the sprite: the format
// check, the header report, the palette section, the decoding heading and
// each gate, then the rows dealt out over the planes. Returns false, having
// printed why when there is anything to say, when there is no sprite to write.
bool prepare_planes(std::FILE* out, const FileImage& image, BitmapHeader& header, PlaneSet& planes);
