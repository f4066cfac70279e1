#pragma once

#include <optional>

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "file_image.h"
#include "palette_match.h"
#include "palette_use.h"
#include "plane_set.h"
#include "see_through.h"
#include "sprite_file.h"

// The whole conversion of one file held in memory: the signature, the
// headers, the palette matched to screen colours, the pixels decoded a line
// at a time and dealt out over the four planes, straight into the sprite
// file's bytes. It prints nothing; the report is made from what it returns.
//
// It stops at the first problem, and holds what the steps before it found:
// the header once it was decoded, the palette once it was matched, the
// files only when there is no problem.
struct Conversion {
    BitmapProblem problem = BitmapProblem::none;
    std::optional<BitmapHeader> header;
    std::optional<MatchedPalette> palette;
    std::optional<PaletteUse> palette_use;  // when asked for, once the pixels are decoded
    PaletteIndexSet see_through;             // the entries of the see-through colour
    SpriteShape shape;                       // of both files
    ByteBuffer sprite_file;                  // the sprite file, whole (interleaved: with the mask inside)
    ByteBuffer mask_file;                    // with a see-through colour and no interleaving
    PlaneSet planes;                         // in sprite_file; empty when the shape has no layout
    std::optional<PlaneSet> mask;            // with a see-through colour: its pixels' bits set (in
                                             // mask_file, or sprite_file when interleaved)
};

// What a conversion finds beyond the planes, and the files it makes.
struct ConversionRequest {
    bool count_palette_use = false;
    // Pixels of this colour write no bits to the planes, and all of their
    // bits to the mask.
    std::optional<SeeThroughColor> see_through;
    // The files' order. Frames that do not divide the picture are none: the
    // caller refuses them.
    std::optional<SpriteLayout> layout = SpriteLayout::per_line;
    std::optional<SpriteSize> frame;
    bool interleave = false;  // the mask's bytes inside the sprite file
};

Conversion convert_bitmap(const FileImage& image, ConversionRequest request = {});
