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
    BitmapReading bitmap;                            // a BMP file
    PngReading png;                                  // a PNG file
    PictureConversion picture;                       // once the reader gave a picture
};

// The format of a file, told by its first bytes: the PNG signature, or a
// BMP's "BM".
PictureFormat picture_format(const FileImage& image);

// Tells the format of `image` and reads it with that format's reader into
// `conversion`, its colours matched by `conversion.matching`: the picture
// the reader gave, null for an unknown format or a reader's problem. The
// picture's decoder works on `conversion` and `image`, which must stay
// where they are until it is decoded.
const DecodedPicture* read_picture(const FileImage& image, Conversion& conversion);

Conversion convert_file(const FileImage& image, const ConversionRequest& request = {});

// Whether the files were made: the format known, and no problem on the way.
bool converted(const Conversion& conversion);
