#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "color_census.h"
#include "line_sink.h"
#include "screen_color.h"

// Between a decoder of colours by 4-bit indices (PictureLines::packed_colors,
// two a byte) and the split. Each byte of the line, two pixels, is sent as
// the two values of its indices, from a table of the 256 bytes, and counted;
// the first pixel of each index is found on the lines that hold a byte not
// met before. The census is made of the counts once the lines are in
// (count_packed_colors), and is what the same pixels as colours would have
// made.
struct PackedColorRelay {
    LineSink sink;
    std::uint64_t width = 0;
    std::uint8_t* values = nullptr;  // a line of width / 2 bytes
    std::array<std::uint32_t, 16> rgb{};
    std::array<ScreenColor, 16> value{};
    std::bitset<16> see_through;
    std::array<std::uint8_t, 256> byte_values{};  // made by pair_values
    // The bytes of each value, in four counts by the byte's place in its
    // four: a run of one byte adds to them by turns instead of waiting on one.
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    std::bitset<256> met_bytes;
    std::array<std::uint8_t, 256> met_byte_list{};
    unsigned met_byte_count = 0;
    // The indices met, each with its first pixel, y << 32 | x.
    std::bitset<16> met;
    std::array<std::uint64_t, 16> first{};
    std::uint64_t lines = 0;   // lines taken
    std::uint64_t last_y = 0;  // the last line's

    static void take(void* context, std::uint64_t y, const std::uint8_t* line);
};

// Index `index` is colour `rgb` (red << 16 | green << 8 | blue), sent as
// `value`, or see-through.
void set_packed_color(PackedColorRelay& relay, unsigned index, std::uint32_t rgb, ScreenColor value, bool see_through);

// The table of bytes, once every index is set.
void pair_values(PackedColorRelay& relay);

// The counts into `census` (the colours with their pixels and first pixels,
// and the see-through pixels), once every line is in. False when the census
// could not grow.
bool count_packed_colors(const PackedColorRelay& relay, ColorCensus& census);
