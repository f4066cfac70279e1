#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"
#include "first_pixel.h"
#include "palette_color.h"

// The distinct colours of a picture whose pixels are colours: each with its
// number of pixels and the first of them in reading order ((0, 0) the top
// left pixel as the picture is seen). Alpha is not part of a colour.
struct ColorUse {
    std::uint32_t rgb = 0;  // red << 16 | green << 8 | blue
    std::uint32_t pixels = 0;
    std::uint32_t first_x = 0, first_y = 0;
};

inline PaletteColor color_of(const ColorUse& use) {
    return {static_cast<std::uint8_t>(use.rgb >> 16), static_cast<std::uint8_t>(use.rgb >> 8),
            static_cast<std::uint8_t>(use.rgb)};
}

// A census being taken (lines in any order, each once), then, once
// finished, the colours in the order of their first pixel. Its tables grow
// with the colours found, at most one a pixel; a picture converts at most
// 2^26 pixels, so every count fits 32 bits.
struct ColorCensus {
    ByteBuffer uses;   // `count` ColorUse
    ByteBuffer slots;  // the hash table: 1 + the use's place, 0 for none
    std::uint64_t count = 0;
    std::uint64_t capacity = 0;            // slots, a power of 2
    std::uint64_t see_through_pixels = 0;  // pixels not counted, for being see-through
    bool out_of_memory = false;

    const ColorUse* begin() const { return reinterpret_cast<const ColorUse*>(uses.data.get()); }
    const ColorUse* end() const { return begin() + count; }
};

// Counts `pixels` pixels of colour `rgb`, the first of them at (x, y) (a run
// of a line). Returns the colour's place in `uses` plus 1, or 0 when the
// tables could not grow. The first failure to grow ends the census: from
// then on (out_of_memory) nothing more is counted, and nothing is
// allocated again, so a picture of many colours under a memory limit ends
// at once instead of trying again at every new colour.
std::uint64_t count_color(ColorCensus& census, std::uint32_t rgb, std::uint32_t x, std::uint32_t y,
                          std::uint32_t pixels);

// The same through a small cache of the colours met last, which spares most
// pixels of a picture of few colours the table's search.
struct ColorCache {
    std::array<std::uint32_t, 256> rgb{};
    std::array<std::uint32_t, 256> place{};  // 1 + the use's place, 0 for none
};

inline bool count_color(ColorCensus& census, ColorCache& cache, std::uint32_t rgb, std::uint32_t x, std::uint32_t y,
                        std::uint32_t pixels) {
    const std::size_t line = (rgb * 0x9E3779B1u) >> 24;
    if (cache.place[line] != 0 && cache.rgb[line] == rgb) {
        add_pixels(reinterpret_cast<ColorUse*>(census.uses.data.get())[cache.place[line] - 1], pixels, x, y);
        return true;
    }
    const std::uint64_t place = count_color(census, rgb, x, y, pixels);
    cache.rgb[line] = rgb;
    cache.place[line] = static_cast<std::uint32_t>(place);
    return place != 0;
}

// Puts the colours in the order of their first pixel: rows from the top,
// each from the left.
void finish_census(ColorCensus& census);

// The same for a census of a picture of that size, every first pixel inside
// it: a picture of many colours is put in order without a sort.
void finish_census(ColorCensus& census, std::uint64_t width, std::uint64_t height);
