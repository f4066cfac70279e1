#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "color_census.h"
#include "line_sink.h"
#include "screen_color.h"

// Between a decoder of grey lines (PictureLines::greys: a level and an alpha
// a pixel) and the split. A grey picture has at most 256 colours, so each
// pixel is a key of a small table instead of a colour of the census: its
// level, plus 256 where its alpha makes it see-through. Each key is sent as
// its value (two a byte) and counted, with its first pixel; the census is
// made of the counts once the lines are in (count_greys), and is what the
// same pixels as colours would have made.
struct GreyRelay {
    static constexpr unsigned keys = 512;
    LineSink sink;
    std::uint64_t width = 0;
    std::uint8_t* values = nullptr;  // a line of width / 2 bytes
    bool by_alpha = false;           // alpha below see_through_alpha_below makes a pixel see-through
    std::array<ScreenColor, keys> value{};
    std::bitset<keys> see_through;
    // The pixels of each key, in four counts by the column's place in its
    // four: a run of one key adds to them by turns instead of waiting on one.
    std::array<std::array<std::uint32_t, keys>, 4> counts{};
    // The keys met, in the order met, each with its first pixel, y << 32 | x.
    std::bitset<keys> met;
    std::array<std::uint16_t, keys> met_keys{};
    unsigned met_count = 0;
    std::array<std::uint64_t, keys> first{};
    std::uint64_t lines = 0;   // lines taken
    std::uint64_t last_y = 0;  // the last line's

    static void take(void* context, std::uint64_t y, const std::uint8_t* line);

    std::uint64_t pixels_of(unsigned key) const {
        return std::uint64_t{counts[0][key]} + counts[1][key] + counts[2][key] + counts[3][key];
    }
};

// Pixels of grey `level` are sent as `value`, or are see-through; a pixel
// see-through by its alpha is sent as `see_through_value`.
void set_grey_level(GreyRelay& relay, unsigned level, ScreenColor value, bool see_through,
                    ScreenColor see_through_value);

// The counts into `census` (the colours with their pixels and first pixels,
// and the see-through pixels), once every line is in. False when the census
// could not grow.
bool count_greys(const GreyRelay& relay, ColorCensus& census);
