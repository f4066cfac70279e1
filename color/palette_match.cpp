#include "palette_match.h"

#include "bitmap_checks.h"
#include "screen_color.h"

namespace {

constexpr unsigned screen_color_count = screen_colors.size();

}  // namespace

unsigned palette_count(const BitmapHeader& header) {
    const unsigned used = header.colors_used % 256;
    if (used != 0) {
        return used;
    }
    if (header.bits_per_pixel >= 1 && header.bits_per_pixel <= 7) {
        return 1u << header.bits_per_pixel;
    }
    return 0;
}

std::uint8_t quantize_channel(std::uint8_t value) {
    // 172 lies between 171 (off) and 173 (dark); it goes to the nearer
    // level, 177.
    if (value <= 171) {
        return 0;
    }
    if (value <= 181) {
        return 177;
    }
    return 255;
}

ScreenColor classify_palette_entry(std::FILE* out, std::uint8_t blue, std::uint8_t green,
                                   std::uint8_t red, std::uint8_t reserved) {
    std::fprintf(out, "[#%X,#%X,#%X,#%X] modifyed to ", blue, green, red, reserved);
    const std::uint8_t r = quantize_channel(red);
    const std::uint8_t g = quantize_channel(green);
    const std::uint8_t b = quantize_channel(blue);
    ScreenColor color = 0;
    for (unsigned i = 0; i < screen_color_count; ++i) {
        if (screen_colors[i].red == r && screen_colors[i].green == g && screen_colors[i].blue == b) {
            color = static_cast<ScreenColor>(i);
            break;
        }
    }
    std::fprintf(out, "%s\n", color_name(color));
    return color;
}

const char* color_name(ScreenColor color) {
    return color < screen_color_count ? screen_colors[color].name : "Unknown";
}

BitmapProblem match_palette(std::FILE* out, const FileImage& image, const BitmapHeader& header,
                            PaletteMap& map) {
    const unsigned count = palette_count(header);
    if (const BitmapProblem problem = check_palette(image, header, count); problem != BitmapProblem::none) {
        return problem;
    }
    std::fprintf(out, "BMP Palette:\n");
    std::fprintf(out, "---------------------------------\n");
    std::fprintf(out, "BMP Use calculated colors: %d\n\n", static_cast<int>(count));

    // Each entry is 4 bytes: blue, green, red, reserved.
    const std::uint8_t* entry = image.bytes.data.get() + palette_offset(header);
    for (unsigned i = 0; i < count; ++i, entry += 4) {
        std::fprintf(out, "BMP color %d[#%x] ", static_cast<int>(i), i);
        map.entries[i] = classify_palette_entry(out, entry[0], entry[1], entry[2], entry[3]);
    }
    return BitmapProblem::none;
}
