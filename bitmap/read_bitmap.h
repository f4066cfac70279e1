#pragma once

#include <optional>

#include "bitmap_header.h"
#include "bitmap_problem.h"
#include "decoded_picture.h"
#include "file_image.h"
#include "palette_match.h"

// What the BMP reader finds in a file: what its report shows, and the
// picture it gives the conversion. It stops at the first problem, and holds
// what the steps before it found: the header once it was decoded, the
// palette once it was matched, the picture once every check before the
// pixels passed. Decoding may still meet a problem (an RLE stream cut
// short, no memory): the decoder then leaves it in `problem`.
struct BitmapReading {
    BitmapProblem problem = BitmapProblem::none;
    std::optional<BitmapHeader> header;
    std::optional<MatchedPalette> palette;  // every entry examined, as stored
    std::optional<DecodedPicture> picture;

    const FileImage* image = nullptr;  // what the decoder reads
};

// Reads a BMP file held in memory up to its pixels: the signature, the
// headers, the palette, and every check the pixels need (decode_pixels.h).
// The palette's entries are matched by `matching`, as the conversion
// matches them. The picture's decoder works on `reading` itself, which must
// stay where it is, and `image` with it, until the picture is decoded.
void read_bitmap(const FileImage& image, BitmapReading& reading, ColorMatching matching = ColorMatching::levels);
