#pragma once

#include "palette_match.h"
#include "see_through.h"

// The entries a see-through colour names among those examined: the index,
// if the palette has it, or every entry of that red, green and blue. Empty
// when there is none.
PaletteIndexSet see_through_indices(const MatchedPalette& palette, const SeeThroughColor& color);
