#pragma once

#include <array>
#include <cstdint>

#include "screen_color.h"

// Matching a colour by distance, for art not drawn on the screen's levels:
// the screen colour (one of the 15 of the colour table) at the least
//
//   2 * dR^2 + 4 * dG^2 + 3 * dB^2
//
// where dR, dG and dB are the differences of the channels. The eye tells
// green apart best and red least, hence the weights. Of two colours at the
// same distance, the one first in the table wins: (216, 0, 0) lies halfway
// between red's 255 and red dark's 177, and becomes red.

// The distance of a colour from a screen colour.
std::uint32_t screen_color_distance(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                    const ScreenColorInfo& screen);

// The nearest screen colour of one colour: palette entries, a report's lines.
ScreenColor nearest_screen_color(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The same for the pixels of a picture of colours, one after another. Each
// channel takes one of three levels in a screen colour (0, dark, bright), so
// a channel's part of the distance is looked up, not computed; the colours
// met last are kept in a small cache, which spares the 15 sums for most
// pixels of a drawing.
struct NearestColorMatch {
    // Each channel's weighted squared difference from 0, dark and bright.
    std::array<std::array<std::uint32_t, 3>, 256> red_part{}, green_part{}, blue_part{};
    // The channels' levels of each screen colour: 0, 1 (dark) or 2 (bright).
    std::array<std::array<std::uint8_t, 3>, screen_colors.size()> levels{};
    // rgb | 1 << 24 for a colour matched (0: none yet), and its screen colour.
    std::array<std::uint32_t, 4096> cached_rgb{};
    std::array<ScreenColor, 4096> cached_color{};

    NearestColorMatch();
    ScreenColor operator()(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        const std::uint32_t key = static_cast<std::uint32_t>(red) << 16 | green << 8 | blue | 1u << 24;
        const std::size_t line = (key * 0x9E3779B1u) >> 20;
        if (cached_rgb[line] != key) {
            cached_rgb[line] = key;
            cached_color[line] = search(red, green, blue);
        }
        return cached_color[line];
    }
    ScreenColor search(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
};
