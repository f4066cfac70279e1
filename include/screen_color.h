#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A colour of the 16-colour screen mode, 0 to 15. The matcher produces 0 to
// 14 (black, seven bright colours, their six dark forms and grey); 15 exists
// only as a table entry.
using ScreenColor = std::uint8_t;

// The screen mode's colours, in ScreenColor order: each channel off, dark
// (177) or bright (255), with all channels that are on at the same level.
// Index 0 also stands for every combination that is not listed. Everything
// that needs the colours (the matcher, the palette files for editors, test
// pictures) takes them from here.
struct ScreenColorInfo {
    const char* name;
    std::uint8_t red, green, blue;
};

inline constexpr std::uint8_t dark_level = 177;
inline constexpr std::uint8_t bright_level = 255;

inline constexpr std::array<ScreenColorInfo, 15> screen_colors = {{
    {"black", 0, 0, 0},
    {"red", 255, 0, 0},
    {"red dark", 177, 0, 0},
    {"green", 0, 255, 0},
    {"green dark", 0, 177, 0},
    {"blue", 0, 0, 255},
    {"blue dark", 0, 0, 177},
    {"yellow", 255, 255, 0},
    {"yellow dark", 177, 177, 0},
    {"magenta", 255, 0, 255},
    {"magenta dark", 177, 0, 177},
    {"cyan", 0, 255, 255},
    {"cyan dark", 0, 177, 177},
    {"white", 255, 255, 255},
    {"grey", 177, 177, 177},
}};

// No two colours share their levels, so a quantised triple matches at most one.
static_assert([] {
    for (std::size_t i = 0; i < screen_colors.size(); ++i) {
        for (std::size_t j = i + 1; j < screen_colors.size(); ++j) {
            const ScreenColorInfo& a = screen_colors[i];
            const ScreenColorInfo& b = screen_colors[j];
            if (a.red == b.red && a.green == b.green && a.blue == b.blue) {
                return false;
            }
        }
    }
    return true;
}());
