/*
 * Builds a whole 4-bit BMP in memory: a size check, one allocation, then headers, palette and rows
 * at fixed places in it. The size functions share one formula with the encoder, so a caller can
 * ask beforehand whether a picture will fit.
 */
#include "bmp_writer.h"

#include <cstring>

#include "allocate_bytes.h"
#include "bitmap_checks.h"
#include "bmp_header.h"
#include "little_endian.h"
#include "screen_color.h"

namespace {

// 14 + 40 + 64 = 118, as each of the 16 palette entries takes 4 bytes.
constexpr std::uint64_t data_offset = file_header_size + windows_info_header_size + 4 * 16;

}  // namespace

std::array<PaletteColor, 16> screen_palette_with(PaletteColor last) {
    std::array<PaletteColor, 16> palette{};
    for (std::size_t i = 0; i < screen_colors.size(); ++i) {
        palette[i] = {screen_colors[i].red, screen_colors[i].green, screen_colors[i].blue};
    }
    palette[15] = last;
    return palette;
}

std::uint64_t bmp4_file_size(std::uint64_t width, std::uint64_t height) {
    return data_offset + padded_row_bytes(width, 4) * height;
}

// The sides are tested first, so the product in bmp4_file_size cannot wrap when it is reached.
// Their limit is 2^31 - 1 because readers take both fields as signed.
bool bmp4_size_fits(std::uint64_t width, std::uint64_t height) {
    return width <= 0x7fffffffu && height <= 0x7fffffffu && bmp4_file_size(width, height) <= 0xffffffffu;
}

bool encode_bmp4(std::uint32_t width, std::uint32_t height, const std::array<PaletteColor, 16>& palette,
                 const std::uint8_t* rows, ByteBuffer& bmp) {
    const std::uint64_t line_bytes = (static_cast<std::uint64_t>(width) + 1) / 2;
    const std::uint64_t stored_row = padded_row_bytes(width, 4);
    const std::uint64_t file_size = bmp4_file_size(width, height);
    if (!bmp4_size_fits(width, height) || !allocate_bytes(bmp, file_size)) {
        return false;
    }
    std::uint8_t* b = bmp.data.get();
    // What is not written below relies on this zero fill: compression (none), the reserved fields,
    // each palette entry's fourth byte and the row padding.
    std::memset(b, 0, bmp.size);
    b[0] = 'B';
    b[1] = 'M';
    write_u32(b, bmp_field::file_size, static_cast<std::uint32_t>(file_size));
    write_u32(b, bmp_field::data_offset, static_cast<std::uint32_t>(data_offset));
    write_u32(b, bmp_field::info_header_size, windows_info_header_size);
    write_u32(b, bmp_field::width, width);
    write_u32(b, bmp_field::height, height);
    write_u16(b, bmp_field::planes, 1);
    write_u16(b, bmp_field::bits_per_pixel, 4);
    write_u32(b, bmp_field::image_size, static_cast<std::uint32_t>(stored_row * height));
    write_u32(b, bmp_field::x_resolution, 2835);  // 72 dpi, in pixels per metre
    write_u32(b, bmp_field::y_resolution, 2835);
    write_u32(b, bmp_field::colors_used, static_cast<std::uint32_t>(palette.size()));

    std::uint8_t* entry = b + file_header_size + windows_info_header_size;
    for (const PaletteColor& color : palette) {
        entry[0] = color.blue;
        entry[1] = color.green;
        entry[2] = color.red;
        entry += 4;
    }
    for (std::uint64_t y = 0; y < height; ++y) {
        std::memcpy(b + data_offset + (height - 1 - y) * stored_row, rows + y * line_bytes,
                    static_cast<std::size_t>(line_bytes));
    }
    return true;
}
