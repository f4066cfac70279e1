#pragma once

#include <array>

#include "screen_color.h"

// The screen colour chosen for each palette index of the bitmap. Entries the
// bitmap's palette does not fill stay 0, black.
struct PaletteMap {
    std::array<ScreenColor, 256> entries{};
};
