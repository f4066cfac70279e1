#include "color_census.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "allocate_bytes.h"

namespace {

std::uint64_t slot_of(std::uint32_t rgb, std::uint64_t capacity) {
    return (static_cast<std::uint64_t>(rgb) * 0x9E3779B1u >> 7) & (capacity - 1);
}

std::uint32_t* slots_of(ColorCensus& census) { return reinterpret_cast<std::uint32_t*>(census.slots.data.get()); }
ColorUse* uses_of(ColorCensus& census) { return reinterpret_cast<ColorUse*>(census.uses.data.get()); }

// Twice the slots, and room for half as many uses as slots: the table stays
// at most half full.
bool grow(ColorCensus& census) {
    const std::uint64_t capacity = census.capacity == 0 ? 256 : 2 * census.capacity;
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
        std::uint64_t s = slot_of(found[i].rgb, capacity);
        while (table[s] != 0) {
            s = (s + 1) & (capacity - 1);
        }
        table[s] = static_cast<std::uint32_t>(i + 1);
    }
    census.slots = std::move(slots);
    census.uses = std::move(uses);
    census.capacity = capacity;
    return true;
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
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t pixel = std::uint64_t{uses[i].first_y} * width + uses[i].first_x;
        const std::uint64_t bit = std::uint64_t{1} << (pixel % 64);
        if (pixel >= width * height || (bits[pixel / 64] & bit) != 0) {
            return false;
        }
        bits[pixel / 64] |= bit;
    }
    std::uint32_t running = 0;
    for (std::uint64_t w = 0; w < words; ++w) {
        before[w] = running;
        running += static_cast<std::uint32_t>(std::popcount(bits[w]));
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t pixel = std::uint64_t{uses[i].first_y} * width + uses[i].first_x;
        const std::uint64_t below = (std::uint64_t{1} << (pixel % 64)) - 1;
        places[i] = before[pixel / 64] + static_cast<std::uint32_t>(std::popcount(bits[pixel / 64] & below));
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
    std::uint32_t* table = slots_of(census);
    std::uint64_t s = slot_of(rgb, census.capacity);
    while (table[s] != 0) {
        ColorUse& use = uses_of(census)[table[s] - 1];
        if (use.rgb == rgb) {
            add_pixels(use, pixels, x, y);
            return table[s];
        }
        s = (s + 1) & (census.capacity - 1);
    }
    if (2 * (census.count + 1) > census.capacity) {
        if (!grow(census)) {
            return 0;
        }
        table = slots_of(census);
        s = slot_of(rgb, census.capacity);
        while (table[s] != 0) {
            s = (s + 1) & (census.capacity - 1);
        }
    }
    uses_of(census)[census.count] = {rgb, pixels, x, y};
    table[s] = static_cast<std::uint32_t>(++census.count);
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
