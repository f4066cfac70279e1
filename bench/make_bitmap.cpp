// Writes a 4-bit BMP of the given size with pseudo-random pixels over the
// screen colours, for measuring the converter on large pictures. With rle4
// or rle8, the picture is drawn in runs and stored RLE4- or RLE8-compressed
// (drawn_rle4.h); with skips, it is an RLE4 stream of row skips alone, a few
// hundred bytes for a picture of any size; with rgb24 or rgb32, a 24- or
// 32-bit BMP of pseudo-random screen colours; with drawn24 or drawn32, the
// same in runs of 1 to 12 pixels of one colour, as a drawn picture's; with
// distinct24, a 24-bit BMP whose every pixel is a colour of its own (up to
// 2^24 pixels).
//
//   make_bitmap WIDTH HEIGHT OUTPUT.bmp [rle4|rle8|skips|rgb24|rgb32|drawn24|drawn32|distinct24]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bitmap_checks.h"
#include "bmp_header.h"
#include "bmp_writer.h"
#include "drawn_rle4.h"
#include "little_endian.h"
#include "picture_limits.h"
#include "screen_color.h"

namespace {

std::uint32_t state = 12345;

std::uint32_t next_random() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

// Row skips of 255 rows each, then the end of the bitmap.
std::vector<std::uint8_t> row_skips(std::uint32_t width, std::uint32_t height) {
    ByteBuffer bmp;
    encode_bmp4(width, 0, screen_palette_with({0, 0, 0}), nullptr, bmp);
    std::vector<std::uint8_t> file(bmp.data.get(), bmp.data.get() + bmp.size);
    for (std::uint32_t skipped = 0; skipped < height; skipped += 255) {
        file.insert(file.end(), {0, 2, 0, 255});
    }
    file.insert(file.end(), {0, 1});
    write_u32(file.data(), bmp_field::height, height);
    write_u32(file.data(), bmp_field::compression, compression_rle4);
    write_u32(file.data(), bmp_field::file_size, static_cast<std::uint32_t>(file.size()));
    return file;
}

// How the pixels of a true-colour BMP are chosen.
enum class TrueColor { random, drawn, distinct };

// A 24- or 32-bit BMP, bottom line first, blue, green, red (and a byte not
// used): screen colours at random, one a pixel or in runs, or a colour of
// its own for each pixel. At a width that is a multiple of 8 a row needs no
// padding.
std::vector<std::uint8_t> true_color_bmp(std::uint32_t width, std::uint32_t height, unsigned bits, TrueColor kind) {
    constexpr std::uint32_t offset = 14 + 40;
    const std::size_t step = bits / 8;
    std::vector<std::uint8_t> file(offset + step * width * height);
    file[0] = 'B';
    file[1] = 'M';
    write_u32(file.data(), bmp_field::file_size, static_cast<std::uint32_t>(file.size()));
    write_u32(file.data(), bmp_field::data_offset, offset);
    write_u32(file.data(), bmp_field::info_header_size, 40);
    write_u32(file.data(), bmp_field::width, width);
    write_u32(file.data(), bmp_field::height, height);
    write_u16(file.data(), bmp_field::planes, 1);
    write_u16(file.data(), bmp_field::bits_per_pixel, static_cast<std::uint16_t>(bits));
    std::uint32_t run = 0, pixel = 0;
    const ScreenColorInfo* color = &screen_colors[0];
    for (std::size_t at = offset; at < file.size(); at += step, ++pixel) {
        if (kind == TrueColor::distinct) {
            // Every pixel its own colour, spread over the whole cube.
            const std::uint32_t rgb = (pixel * 0x9E3779B1u) & 0xFFFFFF;
            file[at] = static_cast<std::uint8_t>(rgb);
            file[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
            file[at + 2] = static_cast<std::uint8_t>(rgb >> 16);
            continue;
        }
        if (run == 0) {
            color = &screen_colors[next_random() % screen_colors.size()];
            run = kind == TrueColor::drawn ? 1 + next_random() % 12 : 1;
        }
        --run;
        file[at] = color->blue;
        file[at + 1] = color->green;
        file[at + 2] = color->red;
    }
    return file;
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* kind = argc == 5 ? argv[4] : "";
    const bool rle4 = std::strcmp(kind, "rle4") == 0, rle8 = std::strcmp(kind, "rle8") == 0;
    const bool skips = std::strcmp(kind, "skips") == 0;
    struct TrueColorForm {
        const char* name;
        unsigned bits;
        TrueColor kind;
    };
    constexpr TrueColorForm true_color_forms[] = {{"rgb24", 24, TrueColor::random},
                                                  {"rgb32", 32, TrueColor::random},
                                                  {"drawn24", 24, TrueColor::drawn},
                                                  {"drawn32", 32, TrueColor::drawn},
                                                  {"distinct24", 24, TrueColor::distinct}};
    const TrueColorForm* true_color = nullptr;
    for (const TrueColorForm& form : true_color_forms) {
        if (std::strcmp(kind, form.name) == 0) {
            true_color = &form;
        }
    }
    if (argc != 4 && !rle4 && !rle8 && !skips && true_color == nullptr) {
        std::fprintf(stderr,
                     "usage: make_bitmap WIDTH HEIGHT OUTPUT.bmp "
                     "[rle4|rle8|skips|rgb24|rgb32|drawn24|drawn32|distinct24]\n");
        return 2;
    }
    const unsigned long long width = std::strtoull(argv[1], nullptr, 10);
    const unsigned long long height = std::strtoull(argv[2], nullptr, 10);
    if (width == 0 || width % 8 != 0 || height > largest_picture_pixels || width * height > largest_picture_pixels) {
        std::fprintf(stderr, "make_bitmap: the width must be a multiple of 8, and the picture at most %llu pixels\n",
                     static_cast<unsigned long long>(largest_picture_pixels));
        return 2;
    }
    std::vector<std::uint8_t> file;
    if (rle4 || rle8) {
        file = (rle4 ? drawn_rle4_bmp : drawn_rle8_bmp)(static_cast<std::uint32_t>(width),
                                                        static_cast<std::uint32_t>(height));
    } else if (skips) {
        file = row_skips(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    } else if (true_color != nullptr) {
        file = true_color_bmp(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), true_color->bits,
                              true_color->kind);
    } else {
        std::vector<std::uint8_t> rows(width / 2 * height);
        for (std::uint8_t& byte : rows) {
            byte = static_cast<std::uint8_t>(next_random());
        }
        ByteBuffer bmp;
        if (!encode_bmp4(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                         screen_palette_with({0, 0, 0}), rows.data(), bmp)) {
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
