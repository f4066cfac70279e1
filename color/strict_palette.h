#pragma once

#include <vector>

#include "palette_color.h"
#include "palette_match.h"
#include "palette_use.h"
#include "see_through.h"

// Whether an entry is exactly one of the screen's colours, with no channel
// forced to a level: (0, 0, 0), or the levels of one of the other 14.
bool is_exact_screen_color(const MatchedEntry& entry);
bool is_exact_screen_color(PaletteColor color);

// A palette index that pixels use and that is not exactly a screen colour:
// an entry off the screen's levels, or an index past the palette's end.
struct OffScreenIndex {
    unsigned index = 0;
    bool in_palette = true;  // false: past the entries examined, drawn black
    MatchedEntry entry;
    PaletteIndexUse use;
};

// Every such index, in index order, but those in `exempt` (the see-through
// ones, which the screen never shows).
std::vector<OffScreenIndex> off_screen_indices(const MatchedPalette& palette, const PaletteUse& use,
                                               const PaletteIndexSet& exempt = {});
