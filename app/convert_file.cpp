/*
 * Tells a file's format by its signature, has the matching reader decode it and converts the
 * picture that comes out. Findings gather in one Conversion, which is returned early at the first
 * problem with what is known so far; converted() later judges success from those same fields.
 */
#include "convert_file.h"

#include "bitmap_checks.h"

Conversion convert_file(const FileImage& image, const ConversionRequest& request) {
    Conversion conversion;
    conversion.matching = color_matching(request);
    if (has_png_signature(image)) {
        conversion.format = PictureFormat::png;
        PngReading& reading = conversion.png;
        read_png(image, reading);
        // The picture is dereferenced only after this check.
        if (reading.problem != PngProblem::none) {
            return conversion;
        }
        conversion.picture = convert_picture(*reading.picture, request);
        return conversion;
    }
    // The format keeps its default, unknown, which is how a file of neither kind is reported.
    if (check_signature(image) != BitmapProblem::none) {
        return conversion;
    }
    conversion.format = PictureFormat::bmp;
    BitmapReading& reading = conversion.bitmap;
    read_bitmap(image, reading, conversion.matching);
    if (reading.problem != BitmapProblem::none) {
        return conversion;
    }
    conversion.picture = convert_picture(*reading.picture, request);
    return conversion;
}

bool converted(const Conversion& conversion) {
    switch (conversion.format) {
    case PictureFormat::unknown:
        return false;
    case PictureFormat::bmp:
        if (conversion.bitmap.problem != BitmapProblem::none) {
            return false;
        }
        break;
    case PictureFormat::png:
        if (conversion.png.problem != PngProblem::none) {
            return false;
        }
        break;
    }
    // A reader's failure leaves the picture's conversion untouched, so this field counts only
    // after the checks above.
    return conversion.picture.problem == PictureProblem::none;
}
