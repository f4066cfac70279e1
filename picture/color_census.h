#pragma once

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
// 2^26 pixels, so every count fits 32 bits, and there are at most 2^24
// colours.
struct ColorCensus {
    ByteBuffer uses;   // room for capacity / 2 ColorUse, `count` of them taken
    ByteBuffer slots;  // the hash table, a 32-bit slot each (color_census.cpp)
    std::uint64_t count = 0;
    std::uint64_t capacity = 0;            // slots, a power of 2
    unsigned shift = 64;                   // 64 - log2(capacity): a hash's slot is its top bits
    std::uint64_t expected = 0;            // the colours the picture seems to hold, 0 when not known
    bool sure = false;                     // whether the tables may grow straight to `expected`
    std::uint64_t see_through_pixels = 0;  // pixels not counted, for being see-through
    bool out_of_memory = false;
    // How the uses lie, as found: each colour after those of the lines
    // before its own, in its line from the left, unless `moved`; `went_up`
    // and `went_down` say whether a colour was found on a line above or
    // below the last one's. A first pixel that moves sets `moved`.
    bool went_up = false, went_down = false, moved = false;

    const ColorUse* begin() const { return reinterpret_cast<const ColorUse*>(uses.data.get()); }
    const ColorUse* end() const { return begin() + count; }
};

// The hash table: a colour's slot is the top bits of its hash, and a search
// goes on from there to the next slots. A slot is 0 when empty, else 1 +
// the use's place in its low 25 bits (at most 2^24 colours) and its
// colour's tag above them: the 7 bits of the hash below those of the slot
// in any table of 2^25 slots or fewer, so that a probe of another colour
// seldom reads its use.
inline constexpr std::uint64_t census_colors = std::uint64_t{1} << 24;
inline constexpr unsigned census_place_bits = 25;
inline constexpr std::uint32_t census_place_mask = (std::uint32_t{1} << census_place_bits) - 1;
inline std::uint64_t census_hash(std::uint32_t rgb) { return rgb * 0x9E3779B97F4A7C15ull; }
inline std::uint64_t census_slot(std::uint64_t hash, unsigned shift) { return hash >> shift; }
inline std::uint32_t census_tag(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32 & 0x7F) << census_place_bits;
}

// Room for one colour more, the uses moved into a larger table; false,
// with the census out_of_memory, when there is no memory for it. The table
// grows to twice its size, or, when `expected` says more colours are
// coming, straight to room for them: at most 4 times the colours found, or
// all of them when the census is `sure`: a picture of a colour a pixel
// goes through 7 tables, not 13.
bool grow_census(ColorCensus& census);

// Counts `pixels` pixels of colour `rgb`, the first of them at (x, y) (a run
// of a line). Returns the colour's place in `uses` plus 1, or 0 when the
// tables could not grow. The first failure to grow ends the census: from
// then on (out_of_memory) nothing more is counted, and nothing is
// allocated again, so a picture of many colours under a memory limit ends
// at once instead of trying again at every new colour. Inline: a picture of
// many colours comes here for nearly every pixel.
inline std::uint64_t count_color(ColorCensus& census, std::uint32_t rgb, std::uint32_t x, std::uint32_t y,
                                 std::uint32_t pixels) {
    if (census.out_of_memory || (census.capacity == 0 && !grow_census(census))) {
        return 0;
    }
    const std::uint64_t hash = census_hash(rgb);
    const std::uint32_t tag = census_tag(hash);
    auto* uses = reinterpret_cast<ColorUse*>(census.uses.data.get());
    auto* table = reinterpret_cast<std::uint32_t*>(census.slots.data.get());
    std::uint64_t s = census_slot(hash, census.shift);
    for (; table[s] != 0; s = (s + 1) & (census.capacity - 1)) {
        if ((table[s] & ~census_place_mask) == tag) {
            const std::uint32_t place = table[s] & census_place_mask;
            if (uses[place - 1].rgb == rgb) {
                census.moved |= add_pixels(uses[place - 1], pixels, x, y);
                return place;
            }
        }
    }
    if (2 * (census.count + 1) > census.capacity) {
        if (!grow_census(census)) {
            return 0;
        }
        uses = reinterpret_cast<ColorUse*>(census.uses.data.get());
        table = reinterpret_cast<std::uint32_t*>(census.slots.data.get());
        for (s = census_slot(hash, census.shift); table[s] != 0; s = (s + 1) & (census.capacity - 1)) {
        }
    }
    // A line's colours come from its left: only a new line, or a colour
    // out of that order, changes how the uses lie.
    if (census.count != 0) {
        const ColorUse& last = uses[census.count - 1];
        if (y != last.first_y || x <= last.first_x) [[unlikely]] {
            census.went_up |= y < last.first_y;
            census.went_down |= y > last.first_y;
            census.moved |= y == last.first_y;
        }
    }
    uses[census.count] = {rgb, pixels, x, y};
    table[s] = tag | static_cast<std::uint32_t>(++census.count);
    return census.count;
}

// Starts bringing in the slot where a search for `rgb` begins, for a caller
// that knows the colours to come: a large table's slot is a cache miss.
inline void prefetch_color(const ColorCensus& census, std::uint32_t rgb) {
#if defined(__GNUC__)
    if (census.capacity != 0) {
        __builtin_prefetch(census.slots.data.get() + 4 * census_slot(census_hash(rgb), census.shift));
    }
#else
    (void)census;
    (void)rgb;
#endif
}

// Puts the colours in the order of their first pixel: rows from the top,
// each from the left.
void finish_census(ColorCensus& census);

// The same for a census of a picture of that size, every first pixel inside
// it: a picture of many colours is put in order without a sort.
void finish_census(ColorCensus& census, std::uint64_t width, std::uint64_t height);
