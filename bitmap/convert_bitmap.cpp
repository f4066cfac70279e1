#include "convert_bitmap.h"

#include "bmp_header.h"
#include "decode_pixels.h"
#include "pixel_encoding.h"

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

    PixelBuffer pixels;
    PaletteUse use;
    if ((problem = decode_pixels(image, header, map, pixels, request.count_palette_use ? &use : nullptr)) !=
        BitmapProblem::none) {
        return conversion;
    }
    if (request.count_palette_use) {
        conversion.palette_use = use;
    }
    if (!split_planes(pixels, split_map(header, map), conversion.planes)) {
        problem = BitmapProblem::out_of_memory;
    }
    return conversion;
}
