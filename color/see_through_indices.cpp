/*
 * Turns a see-through colour into a set of palette indices; an explicit index wins over the
 * colour.
 */
#include "see_through_indices.h"

PaletteIndexSet see_through_indices(const MatchedPalette& palette, const SeeThroughColor& color) {
    PaletteIndexSet indices;
    if (color.index) {
        if (*color.index < palette.count) {
            indices.set(*color.index);
        }
        return indices;
    }
    // No stop at the first match: duplicate entries all go in.
    for (unsigned i = 0; i < palette.count; ++i) {
        const MatchedEntry& entry = palette.entries[i];
        if (entry.red == color.color.red && entry.green == color.color.green && entry.blue == color.color.blue) {
            indices.set(i);
        }
    }
    return indices;
}
