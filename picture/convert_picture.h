#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "color_census.h"
#include "decoded_picture.h"
#include "line_file.h"
#include "palette_match.h"
#include "palette_use.h"
#include "plane_set.h"
#include "see_through.h"
#include "sprite_file.h"

// The conversion of a decoded picture, whatever file it came from: the
// palette matched to screen colours (or each pixel's colour), the
// see-through pixels, the lines decoded and dealt out over the four planes
// and the mask, straight into the sprite file's bytes (or, where the request
// lets them, the files planned to be made while they are written). It knows
// no file format: a reader gives it the picture (decoded_picture.h).

// What a conversion finds beyond the planes, and the files it makes.
struct ConversionRequest {
    bool count_palette_use = false;  // pictures of indices: for --strict
    // Pixels of this colour write no bits to the planes, and all of their
    // bits to the mask.
    std::optional<SeeThroughColor> see_through;
    // The files' order. Frames that do not cut the picture into whole
    // frames, or frames of a picture of no lines, are the problems
    // frames_misfit and no_frames.
    std::optional<SpriteLayout> layout = SpriteLayout::per_line;
    std::optional<SpriteSize> frame;
    bool interleave = false;  // the mask's bytes inside the sprite file
    unsigned shifts = 1;      // copies of each frame: 1, or 2, 4 or 8 shifted
    bool dedup = false;       // each distinct stored frame once
    bool nearest = false;     // colours to the nearest screen colour, not by levels
    // The whole screen (screen_file.h): a 256 x 192 picture, with no mask
    // and no frames (the see-through colour, layout, frames, interleaving,
    // shifts and dedup play no part). Any other size is not_a_screen.
    bool screen = false;
    // The files may be made while they are written (line_file.h), where
    // they can be: nothing needs their bytes whole (the caller's say), the
    // picture's lines can be read where its file holds them, and the files
    // are of one frame, line by line, with no mask inside, no shifted
    // copies, no repeats dropped and no palette use counted.
    bool made_while_written = false;
};

inline ColorMatching color_matching(const ConversionRequest& request) {
    return request.nearest ? ColorMatching::nearest : ColorMatching::levels;
}

// What can keep a decoded picture from converting, in the order met.
enum class PictureProblem {
    none,
    unreadable,                  // the decoder failed: the reader's record says why
    out_of_memory,               // a buffer could not be allocated
    see_through_not_in_palette,  // a picture of indices: the colour or index is no entry of it
    see_through_not_in_picture,  // a picture of colours: no pixel has the colour, or an index was given
    no_alpha,                    // see-through by alpha, in a picture with none
    not_a_screen,                // a whole screen asked for, of a picture of another size
    frames_misfit,               // frames that do not cut the picture into whole frames
    no_frames,                   // frames of a picture of no lines
};

// It stops at the first problem, and holds what the steps before it found:
// the palette once it was matched, the census once the pixels are decoded,
// the files only when there is no problem.
struct PictureConversion {
    PictureProblem problem = PictureProblem::none;
    std::optional<MatchedPalette> palette;  // a picture of indices
    std::optional<PaletteUse> palette_use;  // when asked for, once the pixels are decoded
    std::optional<ColorCensus> colors;      // a picture of colours, once its pixels are decoded
    ByteBuffer color_screens;               // with colors: the ScreenColor each of them became, in its order
    PaletteIndexSet see_through;            // the entries of the see-through colour
    SpriteShape shape;                      // of both files (for frames_misfit and no_frames: the frames asked for)
    // The stored frame that frame f copy s is, at f x shifts + s; empty
    // when every copy is stored in its own place (copy c is stored frame c).
    std::vector<std::uint32_t> stored_of;
    std::uint64_t stored_frames = 0;  // the frames in the files
    bool screen = false;              // sprite_file is a screen file (screen_file.h)
    ByteBuffer sprite_file;           // the sprite file, whole (interleaved: with the mask inside)
    ByteBuffer mask_file;             // with a see-through colour and no interleaving
    // The picture's planes in sprite_file, empty when the shape has no
    // layout: with shifted copies, those of copy 0 of each frame. After
    // repeats were dropped and the frames moved, or the lines put in the
    // screen's order, only their sizes stand: `first` is null.
    PlaneSet planes;
    std::optional<PlaneSet> mask;  // with a see-through colour: its pixels' bits set (in
                                   // mask_file, or sprite_file when interleaved), as planes
    // Files made while they are written, where the request let them be:
    // sprite_file and mask_file then stay empty, and the views have their
    // sizes alone. They read the picture's lines, which must stay where
    // they are until the files are written.
    std::optional<LineFile> made_sprite;
    std::optional<LineFile> made_mask;  // with a mask file
};

PictureConversion convert_picture(const DecodedPicture& picture, const ConversionRequest& request);

// Whether the mask is a file of its own: there is a see-through colour, and
// its bytes are not inside the sprite file (interleaved). The one rule for
// the mask file, which the names and the writing of the files follow.
inline bool has_mask_file(const PictureConversion& conversion) {
    return conversion.mask.has_value() && !conversion.shape.interleave;
}
