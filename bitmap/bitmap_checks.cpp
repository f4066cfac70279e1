#include "bitmap_checks.h"

#include "bmp_layout.h"
#include "little_endian.h"

// All arithmetic below is on 64-bit values built from 32- and 16-bit fields,
// so no sum can wrap, nor a product of two fields; the one product of three
// (a row's bytes times the rows) is never formed.

BitmapProblem check_signature(const FileImage& image) {
    const std::uint8_t* bytes = image.bytes.data.get();
    return image.length >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? BitmapProblem::none : BitmapProblem::not_a_bitmap;
}

BitmapProblem check_headers(const FileImage& image) {
    if (image.length < file_header_size + 4) {
        return BitmapProblem::truncated_headers;
    }
    const std::uint64_t info_size = read_u32(image.bytes.data.get(), bmp_field::info_header_size);
    if (info_size < windows_info_header_size) {
        return BitmapProblem::unsupported_info_header;
    }
    if (image.length < file_header_size + info_size) {
        return BitmapProblem::truncated_headers;
    }
    return BitmapProblem::none;
}

std::uint64_t palette_offset(const BitmapHeader& header) {
    return file_header_size + static_cast<std::uint64_t>(header.info_header_size);
}

BitmapProblem check_palette(const FileImage& image, const BitmapHeader& header, unsigned count) {
    if (palette_offset(header) + 4ull * count > image.length) {
        return BitmapProblem::truncated_palette;
    }
    return BitmapProblem::none;
}

BitmapProblem check_width(const BitmapHeader& header) {
    if (header.width < 8 || header.width % 8 != 0) {
        return BitmapProblem::unsupported_width;
    }
    return BitmapProblem::none;
}

std::uint64_t pixel_line_bytes(const BitmapHeader& header) {
    return header.width > 0 ? static_cast<std::uint64_t>(header.width) / 2 : 0;
}

std::uint64_t padded_row_bytes(std::uint64_t width, unsigned bits_per_pixel) {
    return (width * bits_per_pixel + 31) / 32 * 4;
}

std::uint64_t stored_row_bytes(const BitmapHeader& header) {
    return padded_row_bytes(header.width > 0 ? static_cast<std::uint64_t>(header.width) : 0, header.bits_per_pixel);
}

BitmapProblem check_pixel_rows(const FileImage& image, const BitmapHeader& header) {
    // A stored row can be up to 2^44 bytes (65535 bits a pixel), and there
    // can be 2^31 rows: their product would not fit 64 bits. So the rows are
    // counted against the room behind data_offset, by division.
    if (header.data_offset > image.length) {
        return BitmapProblem::truncated_pixels;
    }
    const std::uint64_t room = image.length - header.data_offset;
    const std::uint64_t row_bytes = stored_row_bytes(header);
    if (row_bytes != 0 && row_count(header) > room / row_bytes) {
        return BitmapProblem::truncated_pixels;
    }
    return BitmapProblem::none;
}
