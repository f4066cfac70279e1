#include "packed_color_relay.h"

#include <cstring>

void set_packed_color(PackedColorRelay& relay, unsigned index, std::uint32_t rgb, ScreenColor value, bool see_through) {
    relay.rgb[index] = rgb;
    relay.value[index] = value;
    relay.see_through[index] = see_through;
}

void pair_values(PackedColorRelay& relay) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        relay.byte_values[byte] = static_cast<std::uint8_t>(relay.value[byte >> 4] << 4 | relay.value[byte & 0x0F]);
    }
}

namespace {

void take_line(PackedColorRelay& relay, const std::uint8_t* line) {
    // In locals: the stores to the line's values could be to the relay.
    std::uint8_t* const to = relay.values;
    const std::uint64_t bytes = relay.width / 2;
    std::uint32_t* const counts[4] = {relay.counts[0].data(), relay.counts[1].data(), relay.counts[2].data(),
                                      relay.counts[3].data()};
    const std::uint8_t* const byte_values = relay.byte_values.data();
    // The width is a multiple of 8: four bytes a turn.
    for (std::uint64_t i = 0; i < bytes; i += 4) {
        std::uint8_t four[4];
        std::memcpy(four, line + i, 4);
        for (unsigned k = 0; k < 4; ++k) {
            ++counts[k][four[k]];
            to[i + k] = byte_values[four[k]];
        }
    }
}

// The first pixels the line holds: the indices of each byte not met before,
// and, on a line that comes before one taken already, those of every byte.
void find_first_pixels(PackedColorRelay& relay, std::uint64_t y, const std::uint8_t* line, bool every_byte) {
    const std::uint64_t here = y << 32;
    for (std::uint64_t i = 0; i < relay.width / 2; ++i) {
        const std::uint8_t byte = line[i];
        if (relay.met_bytes.test(byte) && !every_byte) {
            continue;
        }
        if (!relay.met_bytes.test(byte)) {
            relay.met_bytes.set(byte);
            relay.met_byte_list[relay.met_byte_count++] = byte;
        }
        for (const std::uint64_t x : {2 * i, 2 * i + 1}) {
            const unsigned index = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
            if (!relay.met.test(index) || relay.first[index] > (here | x)) {
                relay.met.set(index);
                relay.first[index] = here | x;
            }
        }
    }
}

std::uint64_t bytes_of(const PackedColorRelay& relay, unsigned byte) {
    return std::uint64_t{relay.counts[0][byte]} + relay.counts[1][byte] + relay.counts[2][byte] + relay.counts[3][byte];
}

// Whether every byte counted so far is one met before the line: then a line
// after every line taken holds no first pixel.
bool only_bytes_met(const PackedColorRelay& relay) {
    std::uint64_t bytes = 0;
    for (unsigned i = 0; i < relay.met_byte_count; ++i) {
        bytes += bytes_of(relay, relay.met_byte_list[i]);
    }
    return bytes == relay.lines * (relay.width / 2);
}

}  // namespace

void PackedColorRelay::take(void* context, std::uint64_t y, const std::uint8_t* line) {
    PackedColorRelay& relay = *static_cast<PackedColorRelay*>(context);
    take_line(relay, line);
    const bool after = relay.lines == 0 || y > relay.last_y;
    ++relay.lines;
    if (after) {
        relay.last_y = y;
    }
    if (!after || !only_bytes_met(relay)) {
        find_first_pixels(relay, y, line, !after);
    }
    relay.sink(y, relay.values);
}

bool count_packed_colors(const PackedColorRelay& relay, ColorCensus& census) {
    std::array<std::uint64_t, 16> pixels{};
    for (unsigned i = 0; i < relay.met_byte_count; ++i) {
        const std::uint8_t byte = relay.met_byte_list[i];
        pixels[byte >> 4] += bytes_of(relay, byte);
        pixels[byte & 0x0F] += bytes_of(relay, byte);
    }
    for (unsigned index = 0; index < 16; ++index) {
        if (pixels[index] == 0) {
            continue;
        }
        if (relay.see_through[index]) {
            census.see_through_pixels += pixels[index];
            continue;
        }
        if (count_color(census, relay.rgb[index], static_cast<std::uint32_t>(relay.first[index]),
                        static_cast<std::uint32_t>(relay.first[index] >> 32),
                        static_cast<std::uint32_t>(pixels[index])) == 0) {
            return false;
        }
    }
    return true;
}
