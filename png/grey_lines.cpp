/*
 * Turns stored rows of grey samples into 4-bit indices or into pairs of level and alpha.
 * grey_levels comes first: it makes the by_byte table and the key that the row functions read,
 * grey_indices below 8 bits and grey_line at 8 and 16. Both return `line` or the row itself, so
 * the result is read through the returned pointer.
 */
#include "grey_lines.h"

#include <cstring>

bool grey_as_indices(std::uint8_t colour_type, unsigned depth) { return colour_type == png_grey && depth < 8; }

GreyLevels grey_levels(std::uint8_t colour_type, unsigned depth, const PngKeyColour& key) {
    GreyLevels levels;
    levels.colour_type = colour_type;
    levels.depth = depth;
    levels.keyed = colour_type == png_grey && key.present;
    levels.key = key.grey;
    // by_sample has room for 256 samples; at 16 bits grey_line works from the sample and the key
    // alone.
    if (depth == 16) {
        return levels;
    }
    const unsigned top = (1u << depth) - 1;
    for (unsigned v = 0; v <= top; ++v) {
        // At 2 bits top is 3, so sample 2 becomes 2 * 255 / 3 = 170.
        levels.by_sample[2 * v] = static_cast<std::uint8_t>(v * 255 / top);
        levels.by_sample[2 * v + 1] = levels.keyed && levels.key == v ? 0 : 255;
    }
    if (depth < 4) {
        const unsigned per_byte = 8 / depth;
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (unsigned i = 0; i < per_byte; ++i) {
                // The leftmost sample is in the highest bits: at 2 bits, byte 0x1B holds 0, 1, 2,
                // 3 and gives the bytes 0x01, 0x23.
                const unsigned v = byte >> (8 - depth * (i + 1)) & top;
                levels.by_byte[4 * byte + i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? v << 4 : v);
            }
        }
    }
    return levels;
}

namespace {

// A row of 1 or 2 bits, a byte at a time: its samples as 4-bit indices,
// whole bytes of them.
template <unsigned depth>
void index_bytes(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width, std::uint8_t* line) {
    constexpr unsigned per_byte = 8 / depth, out = per_byte / 2;
    // Rounded up, so a last byte in part is written out whole, past `width`: 12 pixels of 1 bit
    // write 8 bytes, not 6.
    const std::uint32_t bytes = (width + per_byte - 1) / per_byte;
    for (std::uint32_t i = 0; i < bytes; ++i) {
        std::memcpy(line + std::size_t{i} * out, &levels.by_byte[4 * std::size_t{row[i]}], out);
    }
}

std::uint16_t sample_16(const std::uint8_t* at) {
    std::uint16_t sample = 0;
    // Copied, not read through a cast pointer, as the row's bytes need not be aligned for 16 bits.
    std::memcpy(&sample, at, 2);
    return sample;
}

}  // namespace

const std::uint8_t* grey_indices(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width,
                                 std::uint8_t* line) {
    if (levels.depth == 1) {
        index_bytes<1>(levels, row, width, line);
    } else if (levels.depth == 2) {
        index_bytes<2>(levels, row, width, line);
    } else {
        return row;
    }
    return line;
}

const std::uint8_t* grey_line(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width,
                              std::uint8_t* line) {
    const bool alpha = levels.colour_type == png_grey_alpha;
    if (levels.depth == 8 && alpha) {
        return row;
    }
    if (levels.depth == 8) {
        // The level is the sample: no table, so that the loop is vectorised.
        const bool keyed = levels.keyed && levels.key <= 255;
        // The cast would turn a key of 256 into 0; `keyed` is false above 255, so such a key
        // matches no sample.
        const auto key = static_cast<std::uint8_t>(levels.key);
        for (std::uint32_t x = 0; x < width; ++x) {
            line[2 * std::size_t{x}] = row[x];
            line[2 * std::size_t{x} + 1] = keyed && row[x] == key ? 0 : 255;
        }
    } else if (alpha) {
        for (std::uint32_t x = 0; x < width; ++x) {
            line[2 * std::size_t{x}] = static_cast<std::uint8_t>(sample_16(row + 4 * std::size_t{x}) >> 8);
            line[2 * std::size_t{x} + 1] = static_cast<std::uint8_t>(sample_16(row + 4 * std::size_t{x} + 2) >> 8);
        }
    } else {
        const bool keyed = levels.keyed;
        const std::uint16_t key = levels.key;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint16_t sample = sample_16(row + 2 * std::size_t{x});
            line[2 * std::size_t{x}] = static_cast<std::uint8_t>(sample >> 8);
            // The whole sample is compared, not its level: 0x1234 and 0x1235 share level 0x12, but
            // a key of 0x1234 hides just the first.
            line[2 * std::size_t{x} + 1] = keyed && sample == key ? 0 : 255;
        }
    }
    return line;
}
