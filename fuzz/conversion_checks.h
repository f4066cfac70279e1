#pragma once

#include <cstdint>

#include "convert_file.h"
#include "sprite_file.h"

// The checks a conversion makes of itself, whatever the file's format: the
// fuzz targets' traps. Each calls __builtin_trap() where the files of one
// picture disagree.

bool same_bytes(const ByteBuffer& a, const ByteBuffer& b);

// Two size bytes, then the four planes.
void check_sprite_file(const Conversion& conversion);

// The same picture in mode 1: each plane whole, its lines in order, every
// pixel counted once (by its palette index, or by its colour); and with no
// layout, the size bytes alone.
void check_whole_sprite(const FileImage& image, const Conversion& conversion);

// With a see-through colour chosen by choice[0] (a palette index; in a
// picture of colours, by an odd value its alpha, by an even one its first
// colour): the mask agrees with the sprite; and in frames of a part of the
// picture each way (choice[1] and choice[2]), each frame and its mask, and
// their interleaving, agree with the whole picture's files. Then, by bits 2
// and 3 of choice[1], 2, 4 or 8 shifted copies of those frames (by bit 2 of
// choice[2] without the see-through colour) agree with the frames, and the
// same files with repeats dropped give back every copy; with no shifts, the
// frames alone with repeats dropped.
void check_see_through_and_frames(const FileImage& image, const Conversion& plain, const std::uint8_t* choice);

// Colours by distance: each palette entry's (or the picture's colour's)
// screen colour is the nearest by trying all of them, and each pixel shows
// the nearest colour of one whose colour by levels it shows when matched by
// levels.
void check_nearest(const FileImage& image, const Conversion& plain);
