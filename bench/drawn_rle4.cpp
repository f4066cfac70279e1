/*
 * Builds compressed BMP files in memory from a pseudo-random picture made one line at a time.
 * encode_bmp4 supplies the headers and palette for a picture of no rows, the compressed stream is
 * appended, and the header fields that differ are patched last, once the length is known. The
 * generator restarts from the same seed on each call and its draws don't depend on the depth, so
 * both formats get the same pixels.
 */
#include "drawn_rle4.h"

#include <algorithm>

#include "bitmap_checks.h"
#include "bmp_header.h"
#include "bmp_writer.h"
#include "little_endian.h"

namespace {

// At 8 bits, a pixel is its index byte and the same 16 palette entries are
// the only ones (colors_used).
std::vector<std::uint8_t> drawn_rle_bmp(std::uint32_t width, std::uint32_t height, unsigned bits) {
    std::uint32_t state = 7;
    const auto next = [&state](unsigned below) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    ByteBuffer bmp;
    encode_bmp4(width, 0, screen_palette_with({0, 0, 0}), nullptr, bmp);
    std::vector<std::uint8_t> file(bmp.data.get(), bmp.data.get() + bmp.size);
    std::vector<std::uint8_t> line(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width;) {
            const std::uint8_t color = static_cast<std::uint8_t>(next(16));
            for (std::uint32_t n = 1 + next(12); n > 0 && x < width; --n) {
                line[x++] = color;
            }
        }
        // Runs of 4 or more pixels are encoded; what lies between them goes
        // as absolute stretches of 3 to 254 pixels, or runs of 1 or 2.
        for (std::uint32_t x = 0; x < width;) {
            // The count is stored in one byte, hence the cap of 255; equal colours drawn in
            // succession merge here into runs longer than 12.
            std::uint32_t run = 1;
            while (x + run < width && run < 255 && line[x + run] == line[x]) {
                ++run;
            }
            std::uint32_t stretch = 0;
            if (run < 4) {
                for (std::uint32_t end = x; end < width && end - x < 254;) {
                    std::uint32_t next_run = 1;
                    while (end + next_run < width && line[end + next_run] == line[end]) {
                        ++next_run;
                    }
                    if (next_run >= 4) {
                        break;
                    }
                    end += next_run;
                    // A short run can carry end past the limit, from 253 to 256 say, so the
                    // stretch is cut to 254 and the remainder starts the next round.
                    stretch = std::min<std::uint32_t>(end - x, 254);
                }
            }
            // After a zero byte, 0, 1 and 2 are escape codes, so an absolute count starts at 3;
            // shorter stretches go out as encoded runs.
            if (stretch >= 3) {
                file.insert(file.end(), {0, static_cast<std::uint8_t>(stretch)});
                if (bits == 8) {
                    file.insert(file.end(), line.begin() + x, line.begin() + x + stretch);
                } else {
                    for (std::uint32_t i = 0; i < stretch; i += 2) {
                        const std::uint8_t right = i + 1 < stretch ? line[x + i + 1] : 0;
                        file.push_back(static_cast<std::uint8_t>(line[x + i] << 4 | right));
                    }
                }
                // Absolute data is padded to an even byte count: 5 pixels take 3 bytes at 4 bits
                // and 5 at 8 bits, so both get a zero.
                if ((bits == 8 ? stretch : (stretch + 1) / 2) % 2 != 0) {
                    file.push_back(0);
                }
                x += stretch;
            } else {
                // Multiplying by 0x11 puts the index in both nibbles: 10 becomes 0xAA.
                file.insert(file.end(), {static_cast<std::uint8_t>(run),
                                         static_cast<std::uint8_t>(bits == 8 ? line[x] : line[x] * 0x11)});
                x += run;
            }
        }
        file.insert(file.end(), {0, 0});
    }
    file.insert(file.end(), {0, 1});
    write_u32(file.data(), bmp_field::height, height);
    write_u32(file.data(), bmp_field::compression, bits == 8 ? compression_rle8 : compression_rle4);
    write_u32(file.data(), bmp_field::file_size, static_cast<std::uint32_t>(file.size()));
    if (bits == 8) {
        write_u16(file.data(), bmp_field::bits_per_pixel, 8);
        write_u32(file.data(), bmp_field::colors_used, 16);
    }
    return file;
}

}  // namespace

std::vector<std::uint8_t> drawn_rle4_bmp(std::uint32_t width, std::uint32_t height) {
    return drawn_rle_bmp(width, height, 4);
}

std::vector<std::uint8_t> drawn_rle8_bmp(std::uint32_t width, std::uint32_t height) {
    return drawn_rle_bmp(width, height, 8);
}
