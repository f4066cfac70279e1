#include "bmp_header.h"

#include "little_endian.h"

// The two headers at the start of a BMP file, as far as this program reads
// them (all values little-endian):
//
//   offset size  field
//   ------ ----  ---------------------------------------------------------
//        0    2  signature "BM"
//        2    4  file_size          size of the file in bytes
//        6    4  reserved
//       10    4  data_offset        where the pixel rows start
//       14    4  info header size   40, or 108/124 for the V4/V5 headers
//       18    4  width              pixels, signed
//       22    4  height             pixels, signed; negative: top line first
//       26    2  planes             always 1 in a valid file
//       28    2  bits_per_pixel     1, 4, 8, 16, 24 or 32
//       30    4  compression        0 none, 1 RLE8, 2 RLE4, 3 bit fields, ...
//       34    4  image_size         bytes of pixel data; may be 0 if unpacked
//       38    4  x_resolution       pixels per metre
//       42    4  y_resolution       pixels per metre
//       46    4  colors_used        palette entries; 0 means 2^bits_per_pixel
//       50    4  colors_important   0 means all
//
// The palette follows the info header, at 14 + info header size.
BitmapProblem read_bitmap_header(const FileImage& image, BitmapHeader& header) {
    if (const BitmapProblem problem = check_headers(image); problem != BitmapProblem::none) {
        return problem;
    }
    const std::uint8_t* b = image.bytes.data.get();
    header.file_size = read_u32(b, bmp_field::file_size);
    header.data_offset = read_u32(b, bmp_field::data_offset);
    header.info_header_size = read_u32(b, bmp_field::info_header_size);
    header.width = read_i32(b, bmp_field::width);
    header.height = read_i32(b, bmp_field::height);
    header.planes = read_u16(b, bmp_field::planes);
    header.bits_per_pixel = read_u16(b, bmp_field::bits_per_pixel);
    header.compression = read_u32(b, bmp_field::compression);
    header.image_size = read_u32(b, bmp_field::image_size);
    header.x_resolution = read_u32(b, bmp_field::x_resolution);
    header.y_resolution = read_u32(b, bmp_field::y_resolution);
    header.colors_used = read_u32(b, bmp_field::colors_used);
    header.colors_important = read_u32(b, bmp_field::colors_important);
    return BitmapProblem::none;
}

unsigned palette_count(const BitmapHeader& header) {
    if (header.bits_per_pixel == 8) {
        return header.colors_used >= 1 && header.colors_used <= 256 ? header.colors_used : 256;
    }
    const unsigned used = header.colors_used % 256;
    if (used != 0) {
        return used;
    }
    if (header.bits_per_pixel >= 1 && header.bits_per_pixel <= 7) {
        return 1u << header.bits_per_pixel;
    }
    return 0;
}
