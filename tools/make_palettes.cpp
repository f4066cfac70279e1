// Writes the screen palette for picture editors, from the converter's own
// colour table, into a folder (default: palettes/):
//
//   screen.gpl  GIMP palette, also read by Aseprite and Krita
//   screen.pal  JASC-PAL text palette (Paint Shop Pro, Aseprite, GraphicsMagick...)
//   screen.bmp  a 4-bit BMP swatch of the 15 colours, 8 x 8 pixels each, for
//               ImageMagick's -remap or netpbm's pnmremap
//
//   make_palettes [folder]

#include <cstdio>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "screen_color.h"

namespace {

bool write_file(const std::string& path, const void* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool write_text(const std::string& path, const std::string& text) { return write_file(path, text.data(), text.size()); }

std::string gimp_palette() {
    std::string text = "GIMP Palette\nName: quadrelle screen\nColumns: 5\n#\n";
    for (const ScreenColorInfo& color : screen_colors) {
        char line[64];
        std::snprintf(line, sizeof line, "%3u %3u %3u\t%s\n", color.red, color.green, color.blue, color.name);
        text += line;
    }
    return text;
}

std::string jasc_palette() {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(screen_colors.size()) + "\r\n";
    for (const ScreenColorInfo& color : screen_colors) {
        text +=
            std::to_string(color.red) + " " + std::to_string(color.green) + " " + std::to_string(color.blue) + "\r\n";
    }
    return text;
}

constexpr unsigned swatch_side = 8;

bool swatch(ByteBuffer& bmp) {
    // Entries 0 to 14 are the colours; the unused entry 15 repeats black.
    const std::array<PaletteColor, 16> palette = screen_palette_with({0, 0, 0});
    const unsigned width = swatch_side * static_cast<unsigned>(screen_colors.size());
    std::vector<std::uint8_t> rows(width / 2 * swatch_side);
    for (unsigned y = 0; y < swatch_side; ++y) {
        for (unsigned x = 0; x < width; x += 2) {
            const unsigned index = x / swatch_side;
            rows[y * width / 2 + x / 2] = static_cast<std::uint8_t>(index << 4 | index);
        }
    }
    return encode_bmp4(width, swatch_side, palette, rows.data(), bmp);
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string folder = argc > 1 ? argv[1] : "palettes";
    ByteBuffer bmp;
    if (!swatch(bmp)) {
        std::fprintf(stderr, "make_palettes: cannot encode the swatch\n");
        return 1;
    }
    if (!write_text(folder + "/screen.gpl", gimp_palette()) || !write_text(folder + "/screen.pal", jasc_palette()) ||
        !write_file(folder + "/screen.bmp", bmp.data.get(), bmp.size)) {
        std::fprintf(stderr, "make_palettes: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
