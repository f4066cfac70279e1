#include "color_census.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "allocate_bytes.h"

namespace {

std::uint32_t* slots_of(ColorCensus& census) { return reinterpret_cast<std::uint32_t*>(census.slots.data.get()); }
ColorUse* uses_of(ColorCensus& census) { return reinterpret_cast<ColorUse*>(census.uses.data.get()); }

// The first empty slot from the colour's own on.
std::uint64_t free_slot_of(const std::uint32_t* table, std::uint64_t hash, std::uint64_t capacity) {
    std::uint64_t s = census_slot(hash, static_cast<unsigned>(64 - std::countr_zero(capacity)));
    while (table[s] != 0) {
        s = (s + 1) & (capacity - 1);
    }
    return s;
}

}  // namespace

// At least twice the slots, and where the census expects more colours, room
// for them, as far as 4 times the colours found (an expectation can be
// wrong), or all of them when the census is sure, never past the most
// there can be. Room for half as many uses as slots: the table stays at
// most half full.
bool grow_census(ColorCensus& census) {
    const std::uint64_t colors = census.count + 1;
    const std::uint64_t wanted = std::min(std::max(census.expected, colors), census_colors);
    std::uint64_t capacity = census.capacity == 0 ? 256 : 2 * census.capacity;
    while (capacity / 2 < colors || (capacity / 2 < wanted && (census.sure || capacity / 2 < 4 * colors))) {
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
        table[free_slot_of(table, hash, capacity)] = census_tag(hash) | static_cast<std::uint32_t>(i + 1);
    }
    census.slots = std::move(slots);
    census.uses = std::move(uses);
    census.capacity = capacity;
    census.shift = static_cast<unsigned>(64 - std::countr_zero(capacity));
    return true;
}

namespace {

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
    // the uses are read once here, not again below. The word of the bitmap
    // being set is held while the pixels stay in it, as a line's colours
    // mostly do, instead of being stored and loaded again for each.
    std::uint64_t at = 0, word = bits[0];
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t pixel = std::uint64_t{uses[i].first_y} * width + uses[i].first_x;
        if (pixel >= width * height) {
            return false;
        }
        if (pixel / 64 != at) {
            bits[at] = word;
            at = pixel / 64;
            word = bits[at];
        }
        const std::uint64_t bit = std::uint64_t{1} << (pixel % 64);
        if ((word & bit) != 0) {
            return false;
        }
        word |= bit;
        places[i] = static_cast<std::uint32_t>(pixel);
    }
    bits[at] = word;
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

// Uses found a line at a time, lines from the bottom up, each line's from
// the left, into reading order: the lines' order reversed, each line's kept.
void reverse_lines(ColorUse* uses, std::uint64_t count) {
    std::reverse(uses, uses + count);
    for (std::uint64_t start = 0, end = 0; start < count; start = end) {
        while (end < count && uses[end].first_y == uses[start].first_y) {
            ++end;
        }
        std::reverse(uses + start, uses + end);
    }
}

// Once the uses are in order, the table's places are no longer theirs.
void drop_table(ColorCensus& census) {
    census.slots = {};
    census.capacity = 0;
    census.shift = 64;
}

}  // namespace

void finish_census(ColorCensus& census, std::uint64_t width, std::uint64_t height) {
    // Found in reading order, or by lines from the bottom: nothing to look
    // up, nor to count.
    if (!census.moved && !census.went_up) {
        drop_table(census);
        return;
    }
    if (!census.moved && !census.went_down) {
        reverse_lines(uses_of(census), census.count);
        drop_table(census);
        return;
    }
    // A bitmap of a bit a pixel, and 4 bytes a 64 pixels, where the colours
    // are many against the pixels: a sort's comparisons would cost more.
    // The table's slots, at least twice the uses, hold their places.
    if (census.count != 0 && (width * height + 63) / 64 <= 2 * census.count &&
        order_by_bitmap(uses_of(census), slots_of(census), census.count, width, height)) {
        drop_table(census);
        return;
    }
    finish_census(census);
}

void finish_census(ColorCensus& census) {
    ColorUse* const uses = uses_of(census);
    std::sort(uses, uses + census.count, [](const ColorUse& a, const ColorUse& b) {
        return a.first_y != b.first_y ? a.first_y < b.first_y : a.first_x < b.first_x;
    });
    drop_table(census);
}
