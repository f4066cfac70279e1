#include "pixel_lines.h"

#include <cstring>
#include <utility>

namespace {

void set_pixel(std::uint8_t* line, std::uint64_t x, std::uint8_t value) {
    std::uint8_t& byte = line[x / 2];
    byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0x0F) | (value << 4) : (byte & 0xF0) | value);
}

std::uint8_t pair(std::uint8_t left, std::uint8_t right) { return static_cast<std::uint8_t>(left << 4 | right); }

// A screen colour is below 16; the mask keeps a stray map entry in its nibble.
std::uint8_t mapped(const PaletteMap& map, std::uint8_t index) { return map.entries[index] & 0x0F; }

// memset for the few bytes most runs cover, without a call: two stores of
// 8, 4, 2 or 1 bytes that overlap in the middle cover any count up to 16.
void fill_bytes(std::uint8_t* to, std::uint8_t value, std::uint64_t count) {
    const auto stores = [to, count](auto word) {
        std::memcpy(to, &word, sizeof word);
        std::memcpy(to + count - sizeof word, &word, sizeof word);
    };
    if (count > 16) {
        std::memset(to, value, static_cast<std::size_t>(count));
    } else if (count >= 8) {
        stores(static_cast<std::uint64_t>(value * 0x0101010101010101ull));
    } else if (count >= 4) {
        stores(static_cast<std::uint32_t>(value * 0x01010101u));
    } else if (count >= 2) {
        stores(static_cast<std::uint16_t>(value * 0x0101u));
    } else if (count == 1) {
        *to = value;
    }
}

}  // namespace

void fill_pixels(std::uint8_t* line, std::uint64_t x, std::uint64_t count, std::uint8_t first, std::uint8_t second) {
    if (count == 0) {
        return;
    }
    if (x % 2 != 0) {
        // The run starts in a low nibble: from the next byte on, its pixels
        // pair the other way round.
        set_pixel(line, x++, first);
        --count;
        std::swap(first, second);
    }
    fill_bytes(line + x / 2, pair(first, second), count / 2);
    if (count % 2 != 0) {
        set_pixel(line, x + count - 1, first);
    }
}

void copy_pixels(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from) {
    if (count == 0) {
        return;
    }
    std::uint8_t* to = line + x / 2;
    if (x % 2 == 0) {
        std::memcpy(to, from, static_cast<std::size_t>(count / 2));
        if (count % 2 != 0) {
            set_pixel(line, x + count - 1, from[count / 2] >> 4);
        }
        return;
    }
    // Every stored pixel moves one nibble on: a byte of the line takes the
    // low nibble of one stored byte and the high nibble of the next.
    set_pixel(line, x, from[0] >> 4);
    const std::uint64_t whole = (count - 1) / 2;
    for (std::uint64_t i = 0; i < whole; ++i) {
        to[1 + i] = pair(from[i] & 0x0F, from[i + 1] >> 4);
    }
    if ((count - 1) % 2 != 0) {
        set_pixel(line, x + count - 1, from[whole] & 0x0F);
    }
}

void copy_mapped_pixels(std::uint8_t* line, std::uint64_t x, std::uint64_t count, const std::uint8_t* from,
                        const PaletteMap& map) {
    if (count != 0 && x % 2 != 0) {
        set_pixel(line, x++, mapped(map, *from++));
        --count;
    }
    std::uint8_t* to = line + x / 2;
    for (std::uint64_t i = 0; i < count / 2; ++i, from += 2) {
        to[i] = pair(mapped(map, from[0]), mapped(map, from[1]));
    }
    if (count % 2 != 0) {
        set_pixel(line, x + count - 1, mapped(map, *from));
    }
}
