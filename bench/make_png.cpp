// Writes a PNG of the given size for measuring the converter: drawn in
// runs of 1 to 16 pixels of pseudo-random screen colours, as RGBA (colour
// type 6, every pixel opaque but a run in eight transparent) or RGB (type
// 2) of 8 or 16 bits, or as a palette of the 15 screen colours (type 3) of
// 8 or 4 bits; or grey (type 0) of 1, 2, 4, 8 or 16 bits, or grey and alpha
// (type 4) of 8 or 16, in runs of 16 levels evenly spread (all of them below
// 4 bits), a run in eight transparent where there is alpha; through
// libspng's encoder.
//
//   make_png WIDTH HEIGHT OUTPUT.png FORM
//   FORM: rgba|rgba16|rgb|rgb16|palette|palette4|grey1|grey2|grey4|grey8|grey16|grey-alpha8|grey-alpha16

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen_color.h"

namespace {

std::uint32_t state = 12345;

std::uint32_t next_random() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

// A form of picture: its colour type, bit depth and name.
struct Form {
    const char* name;
    std::uint8_t colour_type, depth;
};

constexpr Form forms[] = {
    {"rgba", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8},
    {"palette", SPNG_COLOR_TYPE_INDEXED, 8},
    {"rgba16", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16},
    {"rgb", SPNG_COLOR_TYPE_TRUECOLOR, 8},
    {"rgb16", SPNG_COLOR_TYPE_TRUECOLOR, 16},
    {"palette4", SPNG_COLOR_TYPE_INDEXED, 4},
    {"grey1", SPNG_COLOR_TYPE_GRAYSCALE, 1},
    {"grey2", SPNG_COLOR_TYPE_GRAYSCALE, 2},
    {"grey4", SPNG_COLOR_TYPE_GRAYSCALE, 4},
    {"grey8", SPNG_COLOR_TYPE_GRAYSCALE, 8},
    {"grey16", SPNG_COLOR_TYPE_GRAYSCALE, 16},
    {"grey-alpha8", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8},
    {"grey-alpha16", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 16},
};

// Sets sample `channel` (of `channels`) of pixel `at`, in rows of
// `row_bytes`, to `value` of `depth` bits.
void put_sample(std::vector<unsigned char>& pixels, std::size_t row_bytes, std::uint32_t width, std::size_t at,
                unsigned channels, unsigned channel, unsigned depth, unsigned value) {
    const std::size_t y = at / width, x = at % width;
    const std::size_t bit = (x * channels + channel) * depth;
    unsigned char* row = pixels.data() + y * row_bytes;
    if (depth == 16) {
        // In the machine's order: the encoder stores it big-endian.
        const auto sample = static_cast<std::uint16_t>(value);
        std::memcpy(row + bit / 8, &sample, 2);
    } else {
        const unsigned shift = 8 - depth - bit % 8;
        row[bit / 8] = static_cast<unsigned char>((row[bit / 8] & ~(((1u << depth) - 1) << shift)) | value << shift);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const Form* form = nullptr;
    for (const Form& f : forms) {
        if (argc == 5 && std::strcmp(argv[4], f.name) == 0) {
            form = &f;
        }
    }
    if (form == nullptr) {
        std::fprintf(stderr,
                     "usage: make_png WIDTH HEIGHT OUTPUT.png "
                     "rgba|rgba16|rgb|rgb16|palette|palette4|grey1|grey2|grey4|grey8|grey16|grey-alpha8|"
                     "grey-alpha16\n");
        return 2;
    }
    const auto width = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto height = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const std::uint8_t type = form->colour_type;
    const bool palette = type == SPNG_COLOR_TYPE_INDEXED,
               grey = type == SPNG_COLOR_TYPE_GRAYSCALE || type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    const bool alpha = type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    const unsigned channels = (palette || grey ? 1 : 3) + (alpha ? 1 : 0);
    const unsigned depth = form->depth, top = (1u << depth) - 1, levels = depth < 4 ? top + 1 : 16;
    const std::size_t row_bytes = (std::size_t{width} * channels * depth + 7) / 8;
    std::vector<unsigned char> pixels(row_bytes * height);
    std::size_t at = 0;
    while (at < std::size_t{width} * height) {
        const std::size_t run = 1 + next_random() % 16;
        const unsigned colour = next_random() % 15;
        const bool transparent = next_random() % 8 == 0;
        const unsigned level = colour % levels * top / (levels - 1);
        const unsigned rgb[3] = {screen_colors[colour].red * top / 255u, screen_colors[colour].green * top / 255u,
                                 screen_colors[colour].blue * top / 255u};
        for (std::size_t i = 0; i < run && at < std::size_t{width} * height; ++i, ++at) {
            if (palette || grey) {
                put_sample(pixels, row_bytes, width, at, channels, 0, depth, palette ? colour : level);
            } else {
                for (unsigned c = 0; c < 3; ++c) {
                    put_sample(pixels, row_bytes, width, at, channels, c, depth, rgb[c]);
                }
            }
            if (alpha) {
                put_sample(pixels, row_bytes, width, at, channels, channels - 1, depth, transparent ? 0 : top);
            }
        }
    }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = form->depth;
    ihdr.color_type = form->colour_type;
    spng_set_ihdr(ctx, &ihdr);
    if (palette) {
        spng_plte plte{};
        plte.n_entries = 15;
        for (unsigned i = 0; i < 15; ++i) {
            plte.entries[i] = {screen_colors[i].red, screen_colors[i].green, screen_colors[i].blue, 0};
        }
        spng_set_plte(ctx, &plte);
    }
    int error = 0;
    if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
        return 1;
    }
    std::size_t size = 0;
    void* png = spng_get_png_buffer(ctx, &size, &error);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (png == nullptr || out == nullptr || std::fwrite(png, 1, size, out) != size || std::fclose(out) != 0) {
        return 1;
    }
    std::free(png);
    spng_ctx_free(ctx);
    return 0;
}
