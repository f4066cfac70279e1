#include "convert_bitmap.h"

#include "bmp_header.h"
#include "decode_pixels.h"
#include "pixel_encoding.h"

ConversionStep step_of(BitmapProblem problem) {
    switch (problem) {
    case BitmapProblem::not_a_bitmap:
        return ConversionStep::signature;
    case BitmapProblem::truncated_headers:
    case BitmapProblem::unsupported_info_header:
        return ConversionStep::headers;
    case BitmapProblem::truncated_palette:
        return ConversionStep::palette;
    case BitmapProblem::none:
    case BitmapProblem::compressed:
    case BitmapProblem::unsupported_depth:
    case BitmapProblem::unsupported_width:
    case BitmapProblem::too_many_pixels:
    case BitmapProblem::truncated_pixels:
    case BitmapProblem::out_of_memory:
        break;
    }
    return ConversionStep::pixels;
}

Conversion convert_bitmap(const FileImage& image) {
    Conversion conversion;
    BitmapProblem& problem = conversion.problem;
    if ((problem = check_signature(image)) != BitmapProblem::none ||
        (problem = read_bitmap_header(image, conversion.header)) != BitmapProblem::none) {
        return conversion;
    }
    const BitmapHeader& header = conversion.header;

    // The palette is examined for every bitmap, whatever its depth.
    const unsigned count = palette_count(header);
    if ((problem = check_palette(image, header, count)) != BitmapProblem::none) {
        return conversion;
    }
    PaletteMap map;
    conversion.palette = match_palette(image.bytes.data.get() + palette_offset(header), count, map);

    PixelBuffer pixels;
    if ((problem = decode_pixels(image, header, pixels)) != BitmapProblem::none) {
        return conversion;
    }
    if (!split_planes(pixels, map, conversion.planes)) {
        problem = BitmapProblem::out_of_memory;
    }
    return conversion;
}
