#pragma once

#include <cstdint>

// A colour as a BMP palette stores it, channel by channel.
struct PaletteColor {
    std::uint8_t red = 0, green = 0, blue = 0;
};
