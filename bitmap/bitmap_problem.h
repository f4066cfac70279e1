#pragma once

// Everything in a BMP file that can keep it from being reported on or
// converted, in the order the run meets it.
enum class BitmapProblem {
    none,
    not_a_bitmap,             // the first two bytes are not "BM"
    truncated_headers,        // the file ends inside its headers
    unsupported_info_header,  // an info header shorter than 40 bytes (OS/2)
    truncated_palette,        // palette entries to examine lie past the end
    compressed,               // a compression this program does not decode
    unsupported_depth,        // not 1, 4, 8, 16, 24 or 32 bits per pixel
    unsupported_width,        // not a positive multiple of 8 pixels
    too_many_pixels,          // a picture larger than largest_picture_pixels
    truncated_pixels,         // pixel data lies past the end of the file
    out_of_memory,            // a buffer could not be allocated
};
