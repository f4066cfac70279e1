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
//
// A screen colour is black, or a set S of channels at one level L (177 or
// 255) with the others at 0. Its distance from (v_r, v_g, v_b) is
//
//   sum of w_k * v_k^2 over all channels  +  sum of w_k * L * (L - 2 v_k) over S
//
// The first sum is the same for every screen colour. So, for each level,
// the best set holds exactly the channels whose term w_k * L * (L - 2 v_k)
// is below 0, each on its own (the term is never 0, L being odd: that set
// is the only best one), and black is the empty set, at 0. The nearest
// colour is the better of the two levels' best; when they tie, the one
// first in the table.

// Per pixel that is three words looked up and added. Each channel's word
// holds, for each level, how far below 0 its term is (0 when it is not) and
// the channel's bit of the set when it is; the three words add up to both
// levels' least sums and best sets at once, since no field can carry into
// the next ((2 + 4 + 3) x 255^2 < 2^21) and each channel has its own bit.
struct NearestColorTables {
    static constexpr unsigned sum_bits = 21;  // a level's sum: bits 0 to 20 of its half
    static constexpr std::uint64_t sum_mask = (1u << sum_bits) - 1;
    static constexpr unsigned bright_shift = 32;  // dark in the low half, bright in the high
    // For red, green and blue, and each value.
    std::array<std::array<std::uint64_t, 256>, 3> word{};
    // The screen colour of each set (bit 2 red, bit 1 green, bit 0 blue) at
    // each level (0 dark, 1 bright); set 0 is black.
    std::array<std::array<ScreenColor, 8>, 2> color_of_set{};
};

// Filled from the colour table, once, by the compiler.
extern const NearestColorTables nearest_color_tables;

inline ScreenColor nearest_screen_color(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    using T = NearestColorTables;
    const T& t = nearest_color_tables;
    const std::uint64_t both = t.word[0][red] + t.word[1][green] + t.word[2][blue];
    const std::uint64_t dark = both & 0xFFFFFFFFu, bright = both >> T::bright_shift;
    const ScreenColor dark_color = t.color_of_set[0][dark >> T::sum_bits];
    const ScreenColor bright_color = t.color_of_set[1][bright >> T::sum_bits];
    // The larger sum is the further below 0: the nearer colour.
    const std::uint64_t dark_sum = dark & T::sum_mask, bright_sum = bright & T::sum_mask;
    if (dark_sum != bright_sum) {
        return dark_sum > bright_sum ? dark_color : bright_color;
    }
    return dark_color < bright_color ? dark_color : bright_color;
}
