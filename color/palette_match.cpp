/*
 * Turns colours into screen colours, either by forcing each channel to a level and looking up the
 * triple, or by weighted distance. match_palette sends each stored entry through
 * match_screen_color, which picks the way. The result goes into both the returned list and the
 * caller's index map, so the two agree.
 */
#include "palette_match.h"

#include "nearest_color.h"

std::uint8_t quantize_channel(std::uint8_t value) {
    // 172 lies between 171 (off) and 173 (dark); it goes to the nearer
    // level, 177.
    if (value <= 171) {
        return 0;
    }
    // The cut-offs are not midpoints: 171 becomes 0 and 182 becomes 255, though both are nearer to
    // 177.
    if (value <= 181) {
        return dark_level;
    }
    return bright_level;
}

ScreenColor classify_palette_entry(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    const std::uint8_t r = quantize_channel(red);
    const std::uint8_t g = quantize_channel(green);
    const std::uint8_t b = quantize_channel(blue);
    for (std::size_t i = 0; i < screen_colors.size(); ++i) {
        if (screen_colors[i].red == r && screen_colors[i].green == g && screen_colors[i].blue == b) {
            return static_cast<ScreenColor>(i);
        }
    }
    // Reached when channels land on different levels: red 255 with green 177 matches no table
    // entry and becomes black.
    return 0;
}

ScreenColor match_screen_color(PaletteColor color, ColorMatching matching) {
    return matching == ColorMatching::nearest ? nearest_screen_color(color.red, color.green, color.blue)
                                              : classify_palette_entry(color.blue, color.green, color.red);
}

const char* color_name(ScreenColor color) {
    return color < screen_colors.size() ? screen_colors[color].name : "Unknown";
}

MatchedPalette match_palette(const std::uint8_t* entries, unsigned count, PaletteMap& map, ColorMatching matching) {
    MatchedPalette palette;
    palette.count = count < 256 ? count : 256;
    for (unsigned i = 0; i < palette.count; ++i, entries += 4) {
        MatchedEntry& entry = palette.entries[i];
        entry = {entries[0], entries[1], entries[2], entries[3],
                 match_screen_color({entries[2], entries[1], entries[0]}, matching)};
        map.entries[i] = entry.color;
    }
    return palette;
}
