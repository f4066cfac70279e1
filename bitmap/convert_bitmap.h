#pragma once

#include <optional>

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "palette_match.h"
#include "palette_use.h"
#include "plane_set.h"
#include "see_through.h"

// The whole conversion of one file held in memory: the signature, the
// headers, the palette matched to screen colours, the pixels decoded and
// dealt out over the four planes. It prints nothing; the report is made
// from what it returns.
//
// It stops at the first problem, and holds what the steps before it found:
// the header once it was decoded, the palette once it was matched, the
// planes only when there is no problem.
struct Conversion {
    BitmapProblem problem = BitmapProblem::none;
    std::optional<BitmapHeader> header;
    std::optional<MatchedPalette> palette;
    std::optional<PaletteUse> palette_use;  // when asked for, once the pixels are decoded
    PaletteIndexSet see_through;             // the entries of the see-through colour
    PlaneSet planes;
    std::optional<PlaneSet> mask;  // with a see-through colour: its pixels' bits set
};

// What a conversion finds beyond the planes.
struct ConversionRequest {
    bool count_palette_use = false;
    // Pixels of this colour write no bits to the planes, and all of their
    // bits to the mask.
    std::optional<SeeThroughColor> see_through;
};

Conversion convert_bitmap(const FileImage& image, ConversionRequest request = {});
