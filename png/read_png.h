#pragma once

#include <optional>

#include "decoded_picture.h"
#include "file_image.h"
#include "palette_match.h"
#include "png_problem.h"
#include "png_reader.h"

// What the PNG reader finds in a file: what its report shows, and the
// picture it gives the conversion. It stops at the first problem, and holds
// what the steps before it found: the header once IHDR was read, the
// palette and tRNS once the chunks before the pixels were, the picture once
// the width and the size passed. Decoding may still meet a problem (damaged
// data, a cut file): the decoder then leaves it in `problem`.
struct PngReading {
    PngProblem problem = PngProblem::none;
    std::optional<PngHeader> header;
    std::optional<PngColours> colours;
    std::optional<MatchedPalette> palette;  // with colours: PLTE's entries and their screen colours
    std::optional<DecodedPicture> picture;

    const FileImage* image = nullptr;  // what the decoder reads
};

// Reads a PNG file held in memory up to its pixels: IHDR, PLTE and tRNS,
// then the width (a multiple of 8) and the size (picture_fits, in
// picture_limits.h), in that order. A palette picture gives one index
// byte a pixel with PLTE's colours and tRNS's alphas; a grey one below 8
// bits its samples as 4-bit indices of its grey ramp (with tRNS's alpha),
// colours all the same; another grey one its grey levels with their alphas;
// any other red, green, blue and alpha. The picture's decoder works on `reading` itself,
// which must stay where it is, and `image` with it, until the picture is
// decoded. PLTE's entries are matched by `matching`, as the conversion
// matches them.
void read_png(const FileImage& image, PngReading& reading, ColorMatching matching = ColorMatching::levels);
