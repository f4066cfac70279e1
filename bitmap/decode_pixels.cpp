#include "decode_pixels.h"

#include "gather_rows.h"
#include "rle4.h"

BitmapProblem decode_pixels(const FileImage& image, const BitmapHeader& header, PixelBuffer& pixels) {
    const bool convertible_depth = header.bits_per_pixel == 1 || header.bits_per_pixel == 4;
    if (header.compression == compression_rle4 && header.bits_per_pixel == 4) {
        return decode_rle4(image, header, pixels);
    }
    // A 16-, 24- or 32-bit file with colour masks is told about its depth,
    // not about a compression it does not have.
    const bool bit_fields =
        header.compression == compression_bit_fields || header.compression == compression_alpha_bit_fields;
    if (bit_fields && !convertible_depth) {
        return BitmapProblem::unsupported_depth;
    }
    if (header.compression != compression_none) {
        return BitmapProblem::compressed;
    }
    if (!convertible_depth) {
        return BitmapProblem::unsupported_depth;
    }
    return gather_rows(image, header, pixels);
}
