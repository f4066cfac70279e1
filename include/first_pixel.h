#pragma once

#include <cstdint>

// The count of a colour's or a palette index's pixels and the first of them
// in reading order (rows from the top, each from the left), however the
// lines and the runs of a line come: `Use` has `pixels`, `first_x` and
// `first_y`. Adds `pixels` pixels, the first of them at (x, y); returns
// whether that is now the use's first pixel.
template <typename Use>
constexpr bool add_pixels(Use& use, std::uint64_t pixels, std::uint64_t x, std::uint64_t y) {
    const bool first = use.pixels == 0 || y < use.first_y || (y == use.first_y && x < use.first_x);
    if (first) {
        use.first_x = static_cast<decltype(use.first_x)>(x);
        use.first_y = static_cast<decltype(use.first_y)>(y);
    }
    use.pixels += static_cast<decltype(use.pixels)>(pixels);
    return first;
}
