#pragma once

#include <cstddef>
#include <cstdint>

#include "index_lines.h"
#include "pixel_encoding.h"

// A sprite file of one frame, line by line (mode 0), with no mask inside,
// or its mask file: its size bytes, then each line of the picture split
// into its planes, in the order of the lines (sprite_file.h). Its line y
// is made from line y of the picture alone, so the file can be made while
// it is written, a band of lines at a time into one small buffer, from the
// picture's lines held in memory: no buffer of the file's size is made.
struct LineFile {
    IndexLines lines;  // the picture's lines, two 4-bit values a byte
    PlaneSplit split;  // the picture's map, or the mask's (mask_map)
};

// A line file on its way: the lines made so far.
struct LineFileMaking {
    const LineFile* file = nullptr;
    bool size_made = false;  // its size bytes
    std::uint64_t lines = 0;
};

// The room that making a line file in one buffer takes: at least a line
// and the size bytes, and a band of lines small enough to stay in the
// processor's cache.
std::size_t line_file_chunk_bytes(const LineFile& file);

// A ContentProducer's fill (file_to_write.h) whose context is a
// LineFileMaking: the size bytes first, then as many whole lines as the
// buffer holds; 0 when every line is made, produce_failed when not even
// one line fits.
std::size_t fill_line_file(void* context, std::uint8_t* buffer, std::size_t capacity);
