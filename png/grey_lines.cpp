#include "grey_lines.h"

#include <cstring>

GreyLevels grey_levels(std::uint8_t colour_type, unsigned depth, const PngKeyColour& key) {
    GreyLevels levels;
    levels.colour_type = colour_type;
    levels.depth = depth;
    levels.keyed = colour_type == png_grey && key.present;
    levels.key = key.grey;
    if (depth == 16) {
        return levels;
    }
    const unsigned top = (1u << depth) - 1;
    for (unsigned v = 0; v <= top; ++v) {
        levels.by_sample[2 * v] = static_cast<std::uint8_t>(v * 255 / top);
        levels.by_sample[2 * v + 1] = levels.keyed && levels.key == v ? 0 : 255;
    }
    if (depth < 8) {
        const unsigned per_byte = 8 / depth;
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (unsigned i = 0; i < per_byte; ++i) {
                const unsigned v = byte >> (8 - depth * (i + 1)) & top;
                std::memcpy(&levels.by_byte[16 * byte + 2 * i], &levels.by_sample[2 * v], 2);
            }
        }
    }
    return levels;
}

std::size_t grey_line_bytes(const GreyLevels& levels, std::uint32_t width) {
    if (levels.depth < 8) {
        const unsigned per_byte = 8 / levels.depth;
        return (std::size_t{width} + per_byte - 1) / per_byte * per_byte * 2;
    }
    return std::size_t{width} * 2;
}

namespace {

std::uint16_t sample_16(const std::uint8_t* at) {
    std::uint16_t sample = 0;
    std::memcpy(&sample, at, 2);
    return sample;
}

// A row below 8 bits, a byte at a time: the levels and alphas of its
// pixels, whole bytes of them.
template <unsigned depth>
void expand_bytes(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width, std::uint8_t* line) {
    constexpr unsigned per_byte = 8 / depth;
    const std::uint32_t bytes = (width + per_byte - 1) / per_byte;
    for (std::uint32_t i = 0; i < bytes; ++i) {
        std::memcpy(line + std::size_t{i} * per_byte * 2, &levels.by_byte[16 * std::size_t{row[i]}], per_byte * 2);
    }
}

}  // namespace

const std::uint8_t* grey_line(const GreyLevels& levels, const std::uint8_t* row, std::uint32_t width,
                              std::uint8_t* line) {
    const bool alpha = levels.colour_type == png_grey_alpha;
    if (levels.depth == 1) {
        expand_bytes<1>(levels, row, width, line);
    } else if (levels.depth == 2) {
        expand_bytes<2>(levels, row, width, line);
    } else if (levels.depth == 4) {
        expand_bytes<4>(levels, row, width, line);
    } else if (levels.depth == 8 && alpha) {
        return row;
    } else if (levels.depth == 8) {
        // The level is the sample: no table, so that the loop is vectorised.
        const bool keyed = levels.keyed && levels.key <= 255;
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
            line[2 * std::size_t{x} + 1] = keyed && sample == key ? 0 : 255;
        }
    }
    return line;
}
