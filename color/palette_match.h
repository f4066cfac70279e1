#pragma once

#include <array>
#include <cstdint>

#include "palette_color.h"
#include "palette_map.h"
#include "screen_color.h"

// A palette entry as the bitmap stores it (blue, green, red, reserved), and
// the screen colour it was matched to.
struct MatchedEntry {
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    ScreenColor color = 0;
};

// The entries examined, in palette order.
struct MatchedPalette {
    unsigned count = 0;
    std::array<MatchedEntry, 256> entries{};
};

// Forces a channel value to one of the screen's levels: 0, 177 (dark) or
// 255 (bright).
std::uint8_t quantize_channel(std::uint8_t value);

// The screen colour of one palette entry: each channel quantised, and the
// triple looked up among the screen colours; a triple that is none of them
// is black.
ScreenColor classify_palette_entry(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

// The two ways a colour becomes a screen colour: by its channels' levels
// (classify_palette_entry), or by distance (nearest_color.h), for art not
// drawn on the levels.
enum class ColorMatching { levels, nearest };

// The screen colour of a colour, by either way.
ScreenColor match_screen_color(PaletteColor color, ColorMatching matching);

// "black" to "grey" for 0 to 14, "Unknown" for anything else.
const char* color_name(ScreenColor color);

// Matches `count` (at most 256) entries of 4 bytes each, as a BMP palette
// stores them, and fills `map` for them; the other entries of `map` are left
// as they are.
MatchedPalette match_palette(const std::uint8_t* entries, unsigned count, PaletteMap& map,
                             ColorMatching matching = ColorMatching::levels);
