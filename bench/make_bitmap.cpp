// Writes a 4-bit BMP of the given size with pseudo-random pixels over the
// screen colours, for measuring the converter on large pictures.
//
//   make_bitmap WIDTH HEIGHT OUTPUT.bmp

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bmp_writer.h"

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_bitmap WIDTH HEIGHT OUTPUT.bmp\n");
        return 2;
    }
    const unsigned long width = std::strtoul(argv[1], nullptr, 10);
    const unsigned long height = std::strtoul(argv[2], nullptr, 10);
    if (width == 0 || width % 8 != 0 || width > 65536 || height > 65536) {
        std::fprintf(stderr, "make_bitmap: the width must be a multiple of 8, both sides at most 65536\n");
        return 2;
    }
    const std::array<PaletteColor, 16> palette = screen_palette_with({0, 0, 0});
    std::vector<std::uint8_t> rows(width / 2 * height);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : rows) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    ByteBuffer bmp;
    if (!encode_bmp4(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), palette, rows.data(), bmp)) {
        std::fprintf(stderr, "make_bitmap: cannot encode the picture\n");
        return 1;
    }
    std::FILE* file = std::fopen(argv[3], "wb");
    const bool written = file != nullptr && std::fwrite(bmp.data.get(), 1, bmp.size, file) == bmp.size;
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "make_bitmap: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
