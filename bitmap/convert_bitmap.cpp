#include "convert_bitmap.h"

#include "bmp_header.h"
#include "decode_pixels.h"
#include "pixel_encoding.h"
#include "see_through_indices.h"

Conversion convert_bitmap(const FileImage& image, ConversionRequest request) {
    Conversion conversion;
    BitmapProblem& problem = conversion.problem;
    BitmapHeader header;
    if ((problem = check_signature(image)) != BitmapProblem::none ||
        (problem = read_bitmap_header(image, header)) != BitmapProblem::none) {
        return conversion;
    }
    conversion.header = header;

    // The palette is examined for every bitmap, whatever its depth.
    const unsigned count = palette_count(header);
    if ((problem = check_palette(image, header, count)) != BitmapProblem::none) {
        return conversion;
    }
    PaletteMap map;
    conversion.palette = match_palette(image.bytes.data.get() + palette_offset(header), count, map);
    if (request.see_through) {
        conversion.see_through = see_through_indices(*conversion.palette, *request.see_through);
        for (unsigned i = 0; i < map.entries.size(); ++i) {
            if (conversion.see_through.test(i)) {
                map.entries[i] = 0;  // no bits: black
            }
        }
    }

    const PixelMaps maps = pixel_maps(header, map, conversion.see_through);
    PixelBuffer pixels;
    std::optional<PaletteUse> use;
    if (request.count_palette_use) {
        use.emplace();
    }
    if ((problem = decode_pixels(image, header, maps.gather, pixels, use ? &*use : nullptr)) != BitmapProblem::none) {
        return conversion;
    }
    if (request.see_through && conversion.see_through.none()) {
        problem = BitmapProblem::see_through_not_in_palette;
        return conversion;
    }
    conversion.palette_use = use;
    if (!split_planes(pixels, maps.picture, conversion.planes) ||
        (request.see_through && !split_planes(pixels, mask_map(maps.see_through), conversion.mask.emplace()))) {
        problem = BitmapProblem::out_of_memory;
    }
    return conversion;
}
