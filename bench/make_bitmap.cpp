// Writes a 4-bit BMP of the given size with pseudo-random pixels over the
// screen colours, for measuring the converter on large pictures. With rle4,
// the picture is drawn in runs and stored RLE4-compressed (drawn_rle4.h).
//
//   make_bitmap WIDTH HEIGHT OUTPUT.bmp [rle4]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bmp_writer.h"
#include "drawn_rle4.h"

namespace {

std::uint32_t state = 12345;

std::uint32_t next_random() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool rle4 = argc == 5 && std::strcmp(argv[4], "rle4") == 0;
    if (argc != 4 && !rle4) {
        std::fprintf(stderr, "usage: make_bitmap WIDTH HEIGHT OUTPUT.bmp [rle4]\n");
        return 2;
    }
    const unsigned long width = std::strtoul(argv[1], nullptr, 10);
    const unsigned long height = std::strtoul(argv[2], nullptr, 10);
    if (width == 0 || width % 8 != 0 || width > 65536 || height > 65536) {
        std::fprintf(stderr, "make_bitmap: the width must be a multiple of 8, both sides at most 65536\n");
        return 2;
    }
    std::vector<std::uint8_t> file;
    if (rle4) {
        file = drawn_rle4_bmp(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    } else {
        std::vector<std::uint8_t> rows(width / 2 * height);
        for (std::uint8_t& byte : rows) {
            byte = static_cast<std::uint8_t>(next_random());
        }
        ByteBuffer bmp;
        if (!encode_bmp4(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), screen_palette_with({0, 0, 0}), rows.data(),
                         bmp)) {
            std::fprintf(stderr, "make_bitmap: cannot encode the picture\n");
            return 1;
        }
        file.assign(bmp.data.get(), bmp.data.get() + bmp.size);
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    const bool written = out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make_bitmap: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
