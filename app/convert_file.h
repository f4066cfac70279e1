#pragma once

#include "convert_picture.h"
#include "file_image.h"
#include "read_bitmap.h"
#include "read_png.h"

// The formats a file is read in, told by its first bytes.
enum class PictureFormat { unknown, bmp, png };

// The whole conversion of one file held in memory: its format, its reader's
// findings (for that format's sections of the report), and the conversion
// of the picture it gave. It prints nothing; the report is made from it.
struct Conversion {
    PictureFormat format = PictureFormat::unknown;
    ColorMatching matching = ColorMatching::levels;  // how the colours became screen colours
    BitmapReading bitmap;       // a BMP file
    PngReading png;             // a PNG file
    PictureConversion picture;  // once the reader gave a picture
};

Conversion convert_file(const FileImage& image, const ConversionRequest& request = {});

// Whether the files were made: the format known, and no problem on the way.
bool converted(const Conversion& conversion);
