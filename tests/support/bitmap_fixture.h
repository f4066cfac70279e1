#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "file_image.h"

using Bytes = std::vector<std::uint8_t>;

// The screen colours at their exact levels, in ScreenColor order 0..14,
// plus an unused 15th entry: palette index i maps to ScreenColor i.
std::array<PaletteColor, 16> screen_palette();

// A valid 4-bit bitmap, bottom line first, 40-byte info header.
// `rows` is top line first, width / 2 bytes a line.
Bytes make_bmp4(std::uint32_t width, std::uint32_t height, const Bytes& rows,
                const std::array<PaletteColor, 16>& palette = screen_palette());

// The same bitmap with a longer info header (108 or 124 bytes): the extra
// header bytes are inserted before the palette and the offsets moved on.
Bytes with_info_header_size(const Bytes& bmp, std::uint32_t size);

// The same bitmap stored top line first, with a negative height.
Bytes as_top_down(const Bytes& bmp);

// How a true-colour bitmap stores its pixels: 16, 24 or 32 bits, BI_RGB
// (0), BI_BITFIELDS (3) or BI_ALPHABITFIELDS (6), the info header's size,
// and the masks (for bit fields; written from offset 54, inside the info
// header or right after a 40-byte one, the alpha mask where its rule puts
// it).
struct TrueColorForm {
    const char* name;
    unsigned bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t info_size = 40;
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    bool top_down = false;
};

// A pixel of a true-colour picture: red, green, blue, alpha.
struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// A true-colour bitmap of `pixels`, top line first, each channel stored in
// its mask's n bits as round(c * (2^n - 1) / 255). BI_RGB's fourth byte at
// 32 bits is 0x5A, and every bit no mask covers is set as in 0xA5A5A5A5
// (X1R5G5B5's top bit among them): never alpha, never colour.
Bytes make_true_color_bmp(const TrueColorForm& form, std::uint32_t width, std::uint32_t height,
                          const std::vector<Rgba>& pixels);

// The value a channel stored that way reads back as: round(v * 255 / (2^n - 1)).
std::uint8_t through_mask(std::uint8_t channel, std::uint32_t mask);

// A 4-bit RLE bitmap of that size whose stream skips `skips` times over 255
// rows, then ends, or not: a few bytes for a picture of any size.
Bytes rle4_row_skips(std::uint32_t width, std::uint32_t height, unsigned skips, bool ended = true);

// Rows of a picture whose every byte is `value`.
Bytes filled_rows(std::uint32_t width, std::uint32_t height, std::uint8_t value);

void put_u16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t get_u32(const Bytes& bytes, std::size_t offset);

// The palette colour of pixel (x, y), y from the top, of a bottom-up 4-bit BMP.
PaletteColor bmp4_pixel(const Bytes& bmp, std::uint32_t x, std::uint32_t y);

FileImage image_of(const Bytes& bytes);

Bytes read_file(const std::string& path);

// The .png files of a folder, in name order.
std::vector<std::filesystem::path> png_files_in(const std::filesystem::path& folder);
void write_file(const std::string& path, const Bytes& bytes);
std::string read_text(const std::string& path);

#include "line_sink.h"

// The lines a decoder sends, each kept at its place: `line_bytes` a line,
// top line first. `sent` counts the sends of each line; a decoder sends
// every line once.
struct CollectedLines {
    CollectedLines(std::uint64_t line_bytes, std::uint64_t rows)
        : bytes(static_cast<std::size_t>(line_bytes * rows)),
          sent(static_cast<std::size_t>(rows)),
          line_bytes(line_bytes) {}
    LineSink sink() { return {take, this}; }
    bool each_line_once() const;

    Bytes bytes;
    std::vector<unsigned> sent;
    std::uint64_t line_bytes;

  private:
    static void take(void* context, std::uint64_t y, const std::uint8_t* line);
};
