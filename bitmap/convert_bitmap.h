#pragma once

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "palette_match.h"
#include "plane_set.h"

// The whole conversion of one file held in memory: the signature, the
// headers, the palette matched to screen colours, the pixels decoded and
// dealt out over the four planes. It prints nothing; the report is made
// from what it returns.
//
// It stops at the first problem. What the steps before it found is filled
// in: the header from the palette step on, the palette from the pixel step
// on, the planes only when there is no problem.
struct Conversion {
    BitmapProblem problem = BitmapProblem::none;
    BitmapHeader header;
    MatchedPalette palette;
    PlaneSet planes;
};

// The steps, in order, and the one that meets each problem.
enum class ConversionStep { signature, headers, palette, pixels };
ConversionStep step_of(BitmapProblem problem);

Conversion convert_bitmap(const FileImage& image);
