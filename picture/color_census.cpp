#include "color_census.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "allocate_bytes.h"

namespace {

// A slot is 0 when empty, else 1 + the use's place in its low 25 bits (at
// most 2^24 colours) and 7 more bits of the colour's hash above them, so
// that a probe of another colour seldom reads its use.
constexpr unsigned place_bits = 25;
constexpr std::uint32_t place_mask = (std::uint32_t{1} << place_bits) - 1;
constexpr std::uint64_t most_colors = std::uint64_t{1} << 24;

// The tag: the 7 bits of the hash below those of the slot in any table of
// 2^25 slots or fewer.
std::uint32_t tag_of(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32 & 0x7F) << place_bits; }

std::uint32_t* slots_of(ColorCensus& census) { return reinterpret_cast<std::uint32_t*>(census.slots.data.get()); }
ColorUse* uses_of(ColorCensus& census) { return reinterpret_cast<ColorUse*>(census.uses.data.get()); }

// The first empty slot from the colour's own on.
std::uint64_t free_slot(const std::uint32_t* table, std::uint64_t hash, std::uint64_t capacity) {
    std::uint64_t s = census_slot(hash, capacity);
    while (table[s] != 0) {
        s = (s + 1) & (capacity - 1);
    }
    return s;
}

// Room for one colour more: at least twice the slots, and more where the
// census expects more colours, up to 4 times those found (an expectation
// can be wrong) and never past the most there can be. Room for half as many
// uses as slots: the table stays at most half full.
bool grow(ColorCensus& census) {
    std::uint64_t colors = census.count + 1;
    if (census.expected > colors) {
        colors = std::min({census.expected, 4 * colors, most_colors});
    }
    std::uint64_t capacity = census.capacity == 0 ? 256 : 2 * census.capacity;
    while (capacity / 2 < colors) {
        capacity *= 2;
    }
    ByteBuffer slots, uses;
    if (!allocate_bytes(slots, capacity * sizeof(std::uint32_t)) ||
        !allocate_bytes(uses, capacity / 2 * sizeof(ColorUse))) {
        census.out_of_memory = true;
        return false;
    }
    std::memset(slots.data.get(), 0, slots.size);
    if (census.count != 0) {
        std::memcpy(uses.data.get(), census.uses.data.get(), census.count * sizeof(ColorUse));
    }
    auto* const table = reinterpret_cast<std::uint32_t*>(slots.data.get());
    const auto* const found = reinterpret_cast<const ColorUse*>(uses.data.get());
    for (std::uint64_t i = 0; i < census.count; ++i) {
        const std::uint64_t hash = census_hash(found[i].rgb);
        table[free_slot(table, hash, capacity)] = tag_of(hash) | static_cast<std::uint32_t>(i + 1);
    }
    census.slots = std::move(slots);
    census.uses = std::move(uses);
    census.capacity = capacity;
    return true;
}

// The set bits of a word: a few operations where the processor's own
// instruction cannot be assumed, instead of a call into the runtime.
unsigned bit_count(std::uint64_t word) {
#if defined(__POPCNT__) || !defined(__GNUC__)
    return static_cast<unsigned>(std::popcount(word));
#else
    word -= word >> 1 & 0x5555555555555555ull;
    word = (word & 0x3333333333333333ull) + (word >> 2 & 0x3333333333333333ull);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<unsigned>(word * 0x0101010101010101ull >> 56);
#endif
}

// Puts the uses in the order of their first pixel through a bitmap of the
// picture's pixels, each first pixel's bit set: a use's place is the count
// of bits before its own, kept in `places` (room for `count`). Every first
// pixel is a pixel of its own (a pixel has one colour); false, with the uses
// untouched, when two share one, or when there is no memory for the bitmap.
bool order_by_bitmap(ColorUse* uses, std::uint32_t* places, std::uint64_t count, std::uint64_t width,
                     std::uint64_t height) {
    const std::uint64_t words = (width * height + 63) / 64;
    ByteBuffer bitmap, ranks;
    if (!allocate_bytes(bitmap, words * sizeof(std::uint64_t)) ||
        !allocate_bytes(ranks, words * sizeof(std::uint32_t))) {
        return false;
    }
    auto* const bits = reinterpret_cast<std::uint64_t*>(bitmap.data.get());
    auto* const before = reinterpret_cast<std::uint32_t*>(ranks.data.get());
    std::memset(bits, 0, bitmap.size);
    // `places` holds each first pixel's number until it holds the place:
    // the uses are read once here, not again below.
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t pixel = std::uint64_t{uses[i].first_y} * width + uses[i].first_x;
        const std::uint64_t bit = std::uint64_t{1} << (pixel % 64);
        if (pixel >= width * height || (bits[pixel / 64] & bit) != 0) {
            return false;
        }
        bits[pixel / 64] |= bit;
        places[i] = static_cast<std::uint32_t>(pixel);
    }
    std::uint32_t running = 0;
    for (std::uint64_t w = 0; w < words; ++w) {
        before[w] = running;
        running += bit_count(bits[w]);
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = places[i];
        const std::uint64_t below = (std::uint64_t{1} << (pixel % 64)) - 1;
        places[i] = before[pixel / 64] + bit_count(bits[pixel / 64] & below);
    }
    // Each use swapped into its place until the one at i belongs there.
    for (std::uint64_t i = 0; i < count; ++i) {
        while (places[i] != i) {
            const std::uint32_t place = places[i];
            std::swap(uses[i], uses[place]);
            std::swap(places[i], places[place]);
        }
    }
    return true;
}

}  // namespace

std::uint64_t count_color(ColorCensus& census, std::uint32_t rgb, std::uint32_t x, std::uint32_t y,
                          std::uint32_t pixels) {
    if (census.out_of_memory || (census.capacity == 0 && !grow(census))) {
        return 0;
    }
    const std::uint64_t hash = census_hash(rgb);
    const std::uint32_t tag = tag_of(hash);
    std::uint32_t* table = slots_of(census);
    std::uint64_t s = census_slot(hash, census.capacity);
    for (; table[s] != 0; s = (s + 1) & (census.capacity - 1)) {
        if ((table[s] & ~place_mask) != tag) {
            continue;
        }
        const std::uint32_t place = table[s] & place_mask;
        ColorUse& use = uses_of(census)[place - 1];
        if (use.rgb == rgb) {
            add_pixels(use, pixels, x, y);
            return place;
        }
    }
    if (2 * (census.count + 1) > census.capacity) {
        if (!grow(census)) {
            return 0;
        }
        table = slots_of(census);
        s = free_slot(table, hash, census.capacity);
    }
    uses_of(census)[census.count] = {rgb, pixels, x, y};
    table[s] = tag | static_cast<std::uint32_t>(++census.count);
    return census.count;
}

void finish_census(ColorCensus& census, std::uint64_t width, std::uint64_t height) {
    // A bitmap of a bit a pixel, and 4 bytes a 64 pixels, where the colours
    // are many against the pixels: a sort's comparisons would cost more.
    // The table's slots, at least twice the uses, hold their places.
    if (census.count != 0 && (width * height + 63) / 64 <= 2 * census.count &&
        order_by_bitmap(uses_of(census), slots_of(census), census.count, width, height)) {
        census.slots = {};
        census.capacity = 0;
        return;
    }
    finish_census(census);
}

void finish_census(ColorCensus& census) {
    ColorUse* const uses = uses_of(census);
    std::sort(uses, uses + census.count, [](const ColorUse& a, const ColorUse& b) {
        return a.first_y != b.first_y ? a.first_y < b.first_y : a.first_x < b.first_x;
    });
    // The table's places are no longer those of the uses.
    census.slots = {};
    census.capacity = 0;
}
