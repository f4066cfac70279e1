#include "decode_pixels.h"

#include "count_palette_use.h"
#include "gather_rows.h"
#include "index_lines.h"
#include "rle.h"

namespace {

bool convertible_depth(unsigned bits) { return bits == 1 || bits == 4 || bits == 8; }

// An 8-bit picture: its indices, where the file holds them or decoded from
// RLE8, into screen colours.
BitmapProblem decode_indices(const FileImage& image, const BitmapHeader& header, const PaletteMap& map,
                             PixelBuffer& pixels, PaletteUse* use) {
    IndexLines lines;
    ByteBuffer decoded;
    if (header.compression == compression_rle8) {
        if (const BitmapProblem problem = decode_rle8(image, header, decoded); problem != BitmapProblem::none) {
            return problem;
        }
        const std::uint64_t width = static_cast<std::uint64_t>(header.width);
        lines = {decoded.data.get(), width, width, row_count(header), true};
    } else if (const BitmapProblem problem = gather_index_rows(image, header, lines); problem != BitmapProblem::none) {
        return problem;
    }
    if (!map_index_lines(lines, map, pixels)) {
        return BitmapProblem::out_of_memory;
    }
    if (use != nullptr) {
        *use = count_index_use(lines);
    }
    return BitmapProblem::none;
}

// The value an 8-bit see-through pixel is gathered as: no screen colour.
constexpr ScreenColor see_through_value = 15;

}  // namespace

BitmapProblem decode_pixels(const FileImage& image, const BitmapHeader& header, const PaletteMap& map,
                            PixelBuffer& pixels, PaletteUse* use) {
    const unsigned bits = header.bits_per_pixel;
    const bool rle4 = header.compression == compression_rle4 && bits == 4;
    const bool rle8 = header.compression == compression_rle8 && bits == 8;
    if (!rle4 && !rle8) {
        // A 16-, 24- or 32-bit file with colour masks is told about its
        // depth, not about a compression it does not have.
        const bool bit_fields =
            header.compression == compression_bit_fields || header.compression == compression_alpha_bit_fields;
        if (bit_fields && !convertible_depth(bits)) {
            return BitmapProblem::unsupported_depth;
        }
        if (header.compression != compression_none) {
            return BitmapProblem::compressed;
        }
        if (!convertible_depth(bits)) {
            return BitmapProblem::unsupported_depth;
        }
    }
    if (bits == 8) {
        return decode_indices(image, header, map, pixels, use);
    }
    const BitmapProblem problem = rle4 ? decode_rle4(image, header, pixels) : gather_rows(image, header, pixels);
    if (problem == BitmapProblem::none && use != nullptr) {
        *use = count_palette_use(pixels, static_cast<std::uint64_t>(header.width));
    }
    return problem;
}

PixelMaps pixel_maps(const BitmapHeader& header, const PaletteMap& palette_map, const PaletteIndexSet& see_through) {
    if (header.bits_per_pixel != 8) {
        return {palette_map, palette_map, see_through};
    }
    PixelMaps maps{palette_map, {}, {}};
    for (unsigned i = 0; i < maps.gather.entries.size(); ++i) {
        if (see_through.test(i)) {
            maps.gather.entries[i] = see_through_value;
        }
    }
    for (unsigned value = 0; value < see_through_value; ++value) {
        maps.picture.entries[value] = static_cast<ScreenColor>(value);
    }
    maps.see_through.set(see_through_value);
    return maps;
}
