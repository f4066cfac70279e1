// Writes a 4-bit BMP of the given size with pseudo-random pixels over the
// screen colours, for measuring the converter on large pictures. With rle4,
// the picture is runs of 1 to 32 pixels of one colour, as sprites are drawn,
// stored RLE4-compressed.
//
//   make_bitmap WIDTH HEIGHT OUTPUT.bmp [rle4]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bmp_header.h"
#include "bmp_writer.h"
#include "little_endian.h"

namespace {

std::uint32_t state = 12345;

std::uint32_t next_random() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

// The rows of a picture drawn in runs, one palette index a pixel.
std::vector<std::uint8_t> run_pixels(unsigned long width, unsigned long height) {
    std::vector<std::uint8_t> pixels(width * height);
    std::size_t at = 0;
    while (at < pixels.size()) {
        const std::uint8_t index = static_cast<std::uint8_t>(next_random() % 16);
        for (std::uint32_t n = 1 + next_random() % 32; n > 0 && at < pixels.size(); --n) {
            pixels[at++] = index;
        }
    }
    return pixels;
}

// Encodes one stored row: runs of 3 pixels or more as encoded runs, the
// pixels between them as absolute runs (or 1- and 2-pixel encoded runs).
void encode_rle4_row(const std::uint8_t* row, unsigned long width, std::vector<std::uint8_t>& out) {
    std::size_t x = 0;
    std::vector<std::uint8_t> literal;
    const auto flush = [&] {
        if (literal.size() >= 3) {
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(literal.size()));
            const std::size_t bytes = (literal.size() + 1) / 2;
            for (std::size_t i = 0; i < bytes; ++i) {
                const std::uint8_t low = 2 * i + 1 < literal.size() ? literal[2 * i + 1] : 0;
                out.push_back(static_cast<std::uint8_t>(literal[2 * i] << 4 | low));
            }
            if (bytes % 2 != 0) {
                out.push_back(0);
            }
        } else {
            for (std::size_t i = 0; i < literal.size(); ++i) {
                out.push_back(1);
                out.push_back(static_cast<std::uint8_t>(literal[i] << 4));
            }
        }
        literal.clear();
    };
    while (x < width) {
        std::size_t run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x]) {
            ++run;
        }
        if (run >= 3) {
            flush();
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(static_cast<std::uint8_t>(row[x] << 4 | row[x]));
        } else {
            literal.insert(literal.end(), row + x, row + x + run);
            if (literal.size() >= 250) {
                flush();
            }
        }
        x += run;
    }
    flush();
    out.push_back(0);
    out.push_back(0);
}

// The same picture as encode_bmp4 would store it, with the rows RLE4-encoded.
bool encode_rle4(unsigned long width, unsigned long height, const std::array<PaletteColor, 16>& palette,
                 const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& file) {
    ByteBuffer empty;
    std::vector<std::uint8_t> packed(1, 0);
    if (!encode_bmp4(8, 0, palette, packed.data(), empty)) {
        return false;
    }
    file.assign(empty.data.get(), empty.data.get() + empty.size);
    for (unsigned long r = 0; r < height; ++r) {
        encode_rle4_row(pixels.data() + (height - 1 - r) * width, width, file);
    }
    file.back() = 1;  // the last line's end is the bitmap's end
    write_u32(file.data(), bmp_field::width, static_cast<std::uint32_t>(width));
    write_u32(file.data(), bmp_field::height, static_cast<std::uint32_t>(height));
    write_u32(file.data(), bmp_field::compression, 2);
    write_u32(file.data(), bmp_field::image_size, static_cast<std::uint32_t>(file.size() - empty.size));
    write_u32(file.data(), bmp_field::file_size, static_cast<std::uint32_t>(file.size()));
    return true;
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
    const std::array<PaletteColor, 16> palette = screen_palette_with({0, 0, 0});
    std::vector<std::uint8_t> file;
    if (rle4) {
        if (!encode_rle4(width, height, palette, run_pixels(width, height), file)) {
            std::fprintf(stderr, "make_bitmap: cannot encode the picture\n");
            return 1;
        }
    } else {
        std::vector<std::uint8_t> rows(width / 2 * height);
        for (std::uint8_t& byte : rows) {
            byte = static_cast<std::uint8_t>(next_random());
        }
        ByteBuffer bmp;
        if (!encode_bmp4(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), palette, rows.data(),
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
