/*
 * Finds the used palette indices that miss the screen's colours, comparing an entry's three
 * channels with the table for equality.
 */
#include "strict_palette.h"

bool is_exact_screen_color(PaletteColor color) {
    for (const ScreenColorInfo& screen : screen_colors) {
        if (screen.red == color.red && screen.green == color.green && screen.blue == color.blue) {
            return true;
        }
    }
    return false;
}

bool is_exact_screen_color(const MatchedEntry& entry) {
    return is_exact_screen_color(PaletteColor{entry.red, entry.green, entry.blue});
}

std::vector<OffScreenIndex> off_screen_indices(const MatchedPalette& palette, const PaletteUse& use,
                                               const PaletteIndexSet& exempt) {
    std::vector<OffScreenIndex> found;
    for (unsigned i = 0; i < use.indices.size(); ++i) {
        // An entry no pixel uses may hold any colour unreported.
        if (use.indices[i].pixels == 0 || exempt.test(i)) {
            continue;
        }
        // Guards the reads of entries below: with count 16, a used index 20 is reported with a
        // default entry.
        const bool in_palette = i < palette.count;
        if (!in_palette || !is_exact_screen_color(palette.entries[i])) {
            found.push_back({i, in_palette, in_palette ? palette.entries[i] : MatchedEntry{}, use.indices[i]});
        }
    }
    return found;
}
