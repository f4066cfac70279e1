#include "nearest_color.h"

namespace {

constexpr std::int32_t weights[3] = {2, 4, 3};  // red, green, blue
constexpr std::int32_t level_values[2] = {dark_level, bright_level};

// A screen colour's set of channels that are on (bit 2 red, bit 1 green,
// bit 0 blue), and its level (0 dark, 1 bright; black: 0).
constexpr unsigned set_of(const ScreenColorInfo& c) {
    return (c.red != 0 ? 4u : 0u) | (c.green != 0 ? 2u : 0u) | (c.blue != 0 ? 1u : 0u);
}
constexpr unsigned level_of(const ScreenColorInfo& c) {
    const std::uint8_t on = c.red != 0 ? c.red : c.green != 0 ? c.green : c.blue;
    return on == bright_level ? 1u : 0u;
}

// The rule holds for this table only if it is black and every set at each
// level, once, with all the channels that are on at that level.
constexpr bool table_is_sets_at_levels() {
    bool seen[2][8] = {};
    bool black = false;
    for (const ScreenColorInfo& c : screen_colors) {
        const unsigned set = set_of(c), level = level_of(c);
        if (set == 0) {
            if (black) {
                return false;
            }
            black = true;
            continue;
        }
        for (const std::uint8_t channel : {c.red, c.green, c.blue}) {
            if (channel != 0 && channel != level_values[level]) {
                return false;
            }
        }
        if (seen[level][set]) {
            return false;
        }
        seen[level][set] = true;
    }
    for (unsigned set = 1; set < 8; ++set) {
        if (!seen[0][set] || !seen[1][set]) {
            return false;
        }
    }
    return black;
}
static_assert(table_is_sets_at_levels());

constexpr NearestColorTables make_tables() {
    using T = NearestColorTables;
    T t;
    for (unsigned k = 0; k < 3; ++k) {
        const std::uint64_t bit = 4u >> k;  // red, green, blue
        for (std::int32_t v = 0; v < 256; ++v) {
            std::uint64_t word = 0;
            for (unsigned level = 0; level < 2; ++level) {
                const std::int32_t l = level_values[level];
                const std::int32_t term = weights[k] * l * (l - 2 * v);
                if (term < 0) {
                    const unsigned shift = level == 0 ? 0 : T::bright_shift;
                    word += (static_cast<std::uint64_t>(-term) | bit << T::sum_bits) << shift;
                }
            }
            t.word[k][static_cast<std::size_t>(v)] = word;
        }
    }
    for (std::size_t i = 0; i < screen_colors.size(); ++i) {
        const unsigned set = set_of(screen_colors[i]);
        if (set == 0) {
            t.color_of_set[0][0] = t.color_of_set[1][0] = static_cast<ScreenColor>(i);
        } else {
            t.color_of_set[level_of(screen_colors[i])][set] = static_cast<ScreenColor>(i);
        }
    }
    return t;
}

// The three channels' largest terms (at 255, from 255), together, stay
// inside a sum's field.
static_assert((weights[0] + weights[1] + weights[2]) * bright_level * bright_level <
              (1 << NearestColorTables::sum_bits));

}  // namespace

constinit const NearestColorTables nearest_color_tables = make_tables();
