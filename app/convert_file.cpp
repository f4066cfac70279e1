#include "convert_file.h"

#include "bitmap_checks.h"

Conversion convert_file(const FileImage& image, const ConversionRequest& request) {
    Conversion conversion;
    if (check_signature(image) != BitmapProblem::none) {
        return conversion;
    }
    conversion.format = PictureFormat::bmp;
    BitmapReading& reading = conversion.bitmap;
    read_bitmap(image, reading);
    if (reading.problem != BitmapProblem::none) {
        return conversion;
    }
    conversion.picture = convert_picture(*reading.picture, request);
    return conversion;
}

bool converted(const Conversion& conversion) {
    return conversion.format != PictureFormat::unknown && conversion.bitmap.problem == BitmapProblem::none &&
           conversion.picture.problem == PictureProblem::none;
}
