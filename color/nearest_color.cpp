#include "nearest_color.h"

namespace {

constexpr std::uint32_t red_weight = 2, green_weight = 4, blue_weight = 3;

std::uint32_t squared(int difference) { return static_cast<std::uint32_t>(difference * difference); }

// The level of a screen colour's channel: 0, 1 (dark) or 2 (bright).
std::uint8_t level_of(std::uint8_t channel) {
    return channel == 0 ? 0 : channel == dark_level ? 1 : 2;
}

}  // namespace

std::uint32_t screen_color_distance(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                    const ScreenColorInfo& screen) {
    return red_weight * squared(red - screen.red) + green_weight * squared(green - screen.green) +
           blue_weight * squared(blue - screen.blue);
}

ScreenColor nearest_screen_color(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    ScreenColor nearest = 0;
    std::uint32_t least = screen_color_distance(red, green, blue, screen_colors[0]);
    for (std::size_t i = 1; i < screen_colors.size(); ++i) {
        // Strictly less: a tie keeps the colour met first.
        if (const std::uint32_t distance = screen_color_distance(red, green, blue, screen_colors[i]); distance < least) {
            least = distance;
            nearest = static_cast<ScreenColor>(i);
        }
    }
    return nearest;
}

NearestColorMatch::NearestColorMatch() {
    constexpr int level_values[3] = {0, dark_level, bright_level};
    for (int v = 0; v < 256; ++v) {
        for (int l = 0; l < 3; ++l) {
            red_part[v][l] = red_weight * squared(v - level_values[l]);
            green_part[v][l] = green_weight * squared(v - level_values[l]);
            blue_part[v][l] = blue_weight * squared(v - level_values[l]);
        }
    }
    for (std::size_t i = 0; i < screen_colors.size(); ++i) {
        levels[i] = {level_of(screen_colors[i].red), level_of(screen_colors[i].green), level_of(screen_colors[i].blue)};
    }
}

ScreenColor NearestColorMatch::search(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    const std::array<std::uint32_t, 3>& r = red_part[red];
    const std::array<std::uint32_t, 3>& g = green_part[green];
    const std::array<std::uint32_t, 3>& b = blue_part[blue];
    ScreenColor nearest = 0;
    std::uint32_t least = r[0] + g[0] + b[0];
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const std::uint32_t distance = r[levels[i][0]] + g[levels[i][1]] + b[levels[i][2]];
        if (distance < least) {
            least = distance;
            nearest = static_cast<ScreenColor>(i);
        }
    }
    return nearest;
}
