// Writes a PNG of the given size for measuring the converter: drawn in
// runs of 1 to 16 pixels of pseudo-random screen colours, as RGBA8 (colour
// type 6, every pixel opaque but a run in eight transparent) or as an
// 8-bit palette of the 15 screen colours (colour type 3), through libspng's
// encoder.
//
//   make_png WIDTH HEIGHT OUTPUT.png rgba|palette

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

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5 || (std::strcmp(argv[4], "rgba") != 0 && std::strcmp(argv[4], "palette") != 0)) {
        std::fprintf(stderr, "usage: make_png WIDTH HEIGHT OUTPUT.png rgba|palette\n");
        return 2;
    }
    const auto width = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto height = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const bool rgba = std::strcmp(argv[4], "rgba") == 0;
    const std::size_t pixel_bytes = rgba ? 4 : 1;
    std::vector<unsigned char> pixels(std::size_t{width} * height * pixel_bytes);
    std::size_t at = 0;
    while (at < std::size_t{width} * height) {
        const std::size_t run = 1 + next_random() % 16;
        const unsigned colour = next_random() % 15;
        const bool transparent = next_random() % 8 == 0;
        for (std::size_t i = 0; i < run && at < std::size_t{width} * height; ++i, ++at) {
            unsigned char* p = pixels.data() + at * pixel_bytes;
            if (rgba) {
                p[0] = screen_colors[colour].red;
                p[1] = screen_colors[colour].green;
                p[2] = screen_colors[colour].blue;
                p[3] = transparent ? 0 : 255;
            } else {
                p[0] = static_cast<unsigned char>(colour);
            }
        }
    }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 8;
    ihdr.color_type = rgba ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_INDEXED;
    spng_set_ihdr(ctx, &ihdr);
    if (!rgba) {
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
