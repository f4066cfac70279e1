#include "grey_relay.h"

#include "see_through.h"

void set_grey_level(GreyRelay& relay, unsigned level, ScreenColor value, bool see_through,
                    ScreenColor see_through_value) {
    relay.value[level] = see_through ? see_through_value : value;
    relay.see_through[level] = see_through;
    relay.value[level + 256] = see_through_value;
    relay.see_through[level + 256] = true;
}

namespace {

// The key of a pixel: its level, plus 256 where `by_alpha` and its alpha
// is below see_through_alpha_below.
template <bool by_alpha>
unsigned key_of(const std::uint8_t* pixel) {
    if constexpr (by_alpha) {
        return pixel[0] | (pixel[1] < see_through_alpha_below ? 256u : 0u);
    } else {
        return pixel[0];
    }
}

template <bool by_alpha>
void take_line(GreyRelay& relay, const std::uint8_t* line) {
    // In locals: the stores to the line's values could be to the relay.
    const std::uint8_t* pixel = line;
    std::uint8_t* const to = relay.values;
    const std::uint64_t pairs = relay.width / 2;
    std::uint32_t* const counts[4] = {relay.counts[0].data(), relay.counts[1].data(), relay.counts[2].data(),
                                      relay.counts[3].data()};
    const ScreenColor* const value = relay.value.data();
    const auto pair = [&](std::uint64_t i, std::uint32_t* left_counts, std::uint32_t* right_counts) {
        const unsigned left = key_of<by_alpha>(pixel + 4 * i), right = key_of<by_alpha>(pixel + 4 * i + 2);
        ++left_counts[left];
        ++right_counts[right];
        to[i] = static_cast<std::uint8_t>(value[left] << 4 | value[right]);
    };
    // The width is a multiple of 8: four pairs a turn.
    for (std::uint64_t i = 0; i < pairs; i += 4) {
        pair(i, counts[0], counts[1]);
        pair(i + 1, counts[2], counts[3]);
        pair(i + 2, counts[0], counts[1]);
        pair(i + 3, counts[2], counts[3]);
    }
}

// The first pixels the line holds: each key not met before, and, on a line
// that comes before one taken already, each key met only further down.
template <bool by_alpha>
void find_first_pixels(GreyRelay& relay, std::uint64_t y, const std::uint8_t* line) {
    const std::uint64_t here = y << 32;
    for (std::uint64_t x = 0; x < relay.width; ++x) {
        const unsigned key = key_of<by_alpha>(line + 2 * x);
        if (!relay.met.test(key)) {
            relay.met.set(key);
            relay.met_keys[relay.met_count++] = static_cast<std::uint16_t>(key);
            relay.first[key] = here | x;
        } else if (relay.first[key] > (here | x)) {
            relay.first[key] = here | x;
        }
    }
}

// Whether every pixel counted so far is of a key met before the line: then
// a line after every line taken holds no first pixel.
bool only_keys_met(const GreyRelay& relay) {
    std::uint64_t pixels = 0;
    for (unsigned i = 0; i < relay.met_count; ++i) {
        pixels += relay.pixels_of(relay.met_keys[i]);
    }
    return pixels == relay.lines * relay.width;
}

template <bool by_alpha>
void take_and_count(GreyRelay& relay, std::uint64_t y, const std::uint8_t* line) {
    take_line<by_alpha>(relay, line);
    const bool after = relay.lines == 0 || y > relay.last_y;
    ++relay.lines;
    if (after) {
        relay.last_y = y;
    }
    if (!after || !only_keys_met(relay)) {
        find_first_pixels<by_alpha>(relay, y, line);
    }
}

}  // namespace

void GreyRelay::take(void* context, std::uint64_t y, const std::uint8_t* line) {
    GreyRelay& relay = *static_cast<GreyRelay*>(context);
    if (relay.by_alpha) {
        take_and_count<true>(relay, y, line);
    } else {
        take_and_count<false>(relay, y, line);
    }
    relay.sink(y, relay.values);
}

bool count_greys(const GreyRelay& relay, ColorCensus& census) {
    for (unsigned i = 0; i < relay.met_count; ++i) {
        const unsigned key = relay.met_keys[i];
        const auto pixels = static_cast<std::uint32_t>(relay.pixels_of(key));
        if (relay.see_through[key]) {
            census.see_through_pixels += pixels;
            continue;
        }
        const std::uint32_t level = key & 0xFF;
        if (count_color(census, level << 16 | level << 8 | level, static_cast<std::uint32_t>(relay.first[key]),
                        static_cast<std::uint32_t>(relay.first[key] >> 32), pixels) == 0) {
            return false;
        }
    }
    return true;
}
