// Writes the example picture: 64 x 32 pixels, 4 bits per pixel, whose
// palette holds black and the 14 other screen colours at their exact levels
// (0, 177 = 0xB1, 255), plus one orange entry that the converter forces to
// red. Diagonal bands run through all colours inside a black frame.
//
//   make_example [output.bmp]      (default: examples/rainbow.bmp)

#include <cstdio>
#include <vector>

#include "bmp_writer.h"

int main(int argc, char* argv[]) {
    const char* path = argc > 1 ? argv[1] : "examples/rainbow.bmp";
    constexpr std::uint8_t d = 0xB1;
    const std::array<PaletteColor, 16> palette = {{
        {0, 0, 0},       {255, 0, 0},   {d, 0, 0},   {0, 255, 0},     {0, d, 0},
        {0, 0, 255},     {0, 0, d},     {255, 255, 0}, {d, d, 0},     {255, 0, 255},
        {d, 0, d},       {0, 255, 255}, {0, d, d},   {255, 255, 255}, {d, d, d},
        {255, 128, 0},
    }};
    constexpr unsigned width = 64, height = 32;
    std::vector<std::uint8_t> rows(width / 2 * height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            unsigned index = 1 + (x + y) / 3 % 14;
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                index = 0;
            } else if (y >= 14 && y < 18 && x >= 24 && x < 40) {
                index = 15;
            }
            std::uint8_t& byte = rows[y * (width / 2) + x / 2];
            byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0x0F) | (index << 4) : (byte & 0xF0) | index);
        }
    }
    ByteBuffer bmp;
    if (!encode_bmp4(width, height, palette, rows.data(), bmp)) {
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
