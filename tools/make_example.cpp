// Writes the example picture: 64 x 32 pixels, 4 bits per pixel, whose
// palette holds black and the 14 other screen colours at their exact levels
// (0, 177 = 0xB1, 255), plus one orange entry that the converter forces to
// red. Diagonal bands run through all colours inside a black frame.
//
//   make_example [output.bmp [scale]]   (default: examples/rainbow.bmp, 1)
//
// A scale of N draws every pixel as N x N pixels.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bmp_writer.h"

int main(int argc, char* argv[]) {
    const char* path = argc > 1 ? argv[1] : "examples/rainbow.bmp";
    const unsigned scale = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    if (scale < 1 || scale > 16) {
        std::fprintf(stderr, "make_example: the scale must be 1 to 16\n");
        return 1;
    }
    const std::array<PaletteColor, 16> palette = screen_palette_with({255, 128, 0});  // 15: orange
    constexpr unsigned width = 64, height = 32;
    const unsigned scaled_width = width * scale;
    std::vector<std::uint8_t> rows(scaled_width / 2 * height * scale);
    for (unsigned sy = 0; sy < height * scale; ++sy) {
        for (unsigned sx = 0; sx < scaled_width; ++sx) {
            const unsigned x = sx / scale, y = sy / scale;
            unsigned index = 1 + (x + y) / 3 % 14;
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                index = 0;
            } else if (y >= 14 && y < 18 && x >= 24 && x < 40) {
                index = 15;
            }
            std::uint8_t& byte = rows[sy * (scaled_width / 2) + sx / 2];
            byte = static_cast<std::uint8_t>(sx % 2 == 0 ? (byte & 0x0F) | (index << 4) : (byte & 0xF0) | index);
        }
    }
    ByteBuffer bmp;
    if (!encode_bmp4(scaled_width, height * scale, palette, rows.data(), bmp)) {
        std::fprintf(stderr, "make_example: cannot encode the picture\n");
        return 1;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_example: cannot create %s\n", path);
        return 1;
    }
    const bool written = std::fwrite(bmp.data.get(), 1, bmp.size, file) == bmp.size;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "make_example: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
