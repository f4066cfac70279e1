/*
 * Converts one picture file held in memory and says whether that worked. The signature picks the
 * reader, the reader's findings stay in the Conversion, and convert_picture runs only when a
 * decoded picture came out.
 */
#include "convert_file.h"

#include "bitmap_checks.h"

PictureFormat picture_format(const FileImage& image) {
    if (has_png_signature(image)) {
        return PictureFormat::png;
    }
    if (check_signature(image) == BitmapProblem::none) {
        return PictureFormat::bmp;
    }
    return PictureFormat::unknown;
}

const DecodedPicture* read_picture(const FileImage& image, Conversion& conversion) {
    conversion.format = picture_format(image);
    switch (conversion.format) {
    case PictureFormat::unknown:
        return nullptr;
    case PictureFormat::bmp: {
        BitmapReading& reading = conversion.bitmap;
        read_bitmap(image, reading, conversion.matching);
        // The pointer leads into `conversion` itself, so it lasts no longer than that object does.
        return reading.problem == BitmapProblem::none && reading.picture ? &*reading.picture : nullptr;
    }
    case PictureFormat::png: {
        PngReading& reading = conversion.png;
        read_png(image, reading, conversion.matching);
        return reading.problem == PngProblem::none && reading.picture ? &*reading.picture : nullptr;
    }
    }
    return nullptr;
}

Conversion convert_file(const FileImage& image, const ConversionRequest& request) {
    Conversion conversion;
    // Must be set before read_picture, which hands it to the reader.
    conversion.matching = color_matching(request);
    if (const DecodedPicture* picture = read_picture(image, conversion)) {
        // Skipped when there is no picture: conversion.picture then keeps its defaults, so
        // converted() has to look at the format and the reader's problem first.
        conversion.picture = convert_picture(*picture, request);
    }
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
    return conversion.picture.problem == PictureProblem::none;
}
