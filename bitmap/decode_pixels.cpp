/*
 * Refuses or decodes a bitmap's pixels according to its compression and depth. The check settles
 * which pairs of the two are accepted, and decoding repeats it before choosing a decoder, so the
 * choice can rest on one field at a time. Lines then reach the request's sink from the RLE,
 * colour, packed or 8-bit path, and a problem met on the way is returned to the caller.
 */
#include "decode_pixels.h"

#include "bitmap_checks.h"
#include "color_rows.h"
#include "gather_rows.h"
#include "index_lines.h"
#include "rle.h"

namespace {

bool convertible_depth(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

BitmapProblem check_pixels(const FileImage& image, const BitmapHeader& header) {
    const unsigned bits = header.bits_per_pixel;
    const bool rle4 = header.compression == compression_rle4 && bits == 4;
    const bool rle8 = header.compression == compression_rle8 && bits == 8;
    if (rle4 || rle8) {
        return check_rle_size(header);
    }
    // Colour masks are read at 16 and 32 bits; a file with them at a depth
    // that is not converted is told about its depth, not about a
    // compression it does not have.
    if (has_color_masks(header)) {
        if (const BitmapProblem problem = check_color_masks(image, header); problem != BitmapProblem::none) {
            return problem;
        }
        return check_stored_rows(image, header);
    }
    // Bit fields at 2 bits, say, end here as unsupported_depth, while at 8 bits they pass on to
    // the next test and end as compressed.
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
    return check_stored_rows(image, header);
}

PictureLines picture_lines(const BitmapHeader& header) {
    if (header.bits_per_pixel > 8) {
        return PictureLines::colors;
    }
    return header.bits_per_pixel == 8 ? PictureLines::byte_indices : PictureLines::packed_indices;
}

bool maps_indices(const BitmapHeader& header) { return header.compression == compression_rle8; }

BitmapProblem decode_pixels(const FileImage& image, const BitmapHeader& header, const LineRequest& request) {
    if (const BitmapProblem problem = check_pixels(image, header); problem != BitmapProblem::none) {
        return problem;
    }
    // Compression alone is enough here: check_pixels has already refused RLE4 at any depth but 4,
    // and RLE8 at any but 8.
    if (header.compression == compression_rle4) {
        return decode_rle4(image, header, request.sink);
    }
    if (header.compression == compression_rle8) {
        return request.map != nullptr ? decode_rle8_mapped(image, header, *request.map, request.sink)
                                      : decode_rle8(image, header, request.sink);
    }
    if (header.bits_per_pixel > 8) {
        return gather_color_rows(image, header, request.sink, request.stored_colors);
    }
    // Only 1, 4 and 8 bits are left, and gather_rows takes the first two.
    if (header.bits_per_pixel != 8) {
        return gather_rows(image, header, request.sink);
    }
    // Uncompressed 8-bit rows are sent where the file holds them.
    IndexLines lines;
    if (const BitmapProblem problem = gather_index_rows(image, header, lines); problem != BitmapProblem::none) {
        return problem;
    }
    for (std::uint64_t y = 0; y < lines.rows; ++y) {
        request.sink(y, lines.line(y));
    }
    return BitmapProblem::none;
}
