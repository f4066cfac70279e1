#include "read_png.h"

#include "grey_lines.h"
#include "picture_limits.h"

namespace {

// Each row of the PNG decoder goes on as a line of the picture: the same
// bytes, in the same order, top to bottom.
void forward_row(void* context, std::uint64_t y, const std::uint8_t* row) {
    (*static_cast<const LineSink*>(context))(y, row);
}

bool decode_png(void* context, const LineRequest& request) {
    PngReading& reading = *static_cast<PngReading*>(context);
    // The cast only fits the sink into a void pointer: forward_row turns it back into a const
    // LineSink before calling it.
    reading.problem = decode_png_rows(*reading.image, PngRowSink{forward_row, const_cast<LineSink*>(&request.sink)});
    return reading.problem == PngProblem::none;
}

// Whether the picture says which pixels are transparent: an alpha channel,
// or tRNS in either form.
bool has_alpha(const PngHeader& header, const PngColours& colours) {
    switch (header.colour_type) {
    case png_palette:
        return colours.palette_alpha;
    case png_grey_alpha:
    case png_rgb_alpha:
        return true;
    default:
        return colours.key.present;
    }
}

// The gates every picture meets before its pixels: the width, then the
// size.
PngProblem size_problem(const PngHeader& header) {
    if (header.width % 8 != 0) {
        return PngProblem::unsupported_width;
    }
    return picture_fits(header.width, header.height) ? PngProblem::none : PngProblem::too_large;
}

// PLTE's entries, each with the screen colour `matching` gives it.
MatchedPalette match_plte(const PngColours& colours, ColorMatching matching) {
    MatchedPalette palette;
    palette.count = colours.palette_count < 256 ? colours.palette_count : 256;
    for (unsigned i = 0; i < palette.count; ++i) {
        const PngPaletteEntry& e = colours.palette[i];
        palette.entries[i] = {e.blue, e.green, e.red, 0, match_screen_color({e.red, e.green, e.blue}, matching)};
    }
    return palette;
}

}  // namespace

void read_png(const FileImage& image, PngReading& reading, ColorMatching matching) {
    reading = {};
    reading.image = &image;
    PngProblem& problem = reading.problem;
    PngHeader header;
    if ((problem = read_png_header(image, header)) != PngProblem::none) {
        return;
    }
    reading.header = header;
    PngColours colours;
    const PngProblem colours_problem = read_png_colours(image, colours);
    // too_large here: rows so long that libspng reads no chunk past IHDR.
    // Such a picture meets the gates below as any other picture too large.
    if (colours_problem == PngProblem::none) {
        reading.colours = colours;
        reading.palette = match_plte(colours, matching);
    } else if (colours_problem != PngProblem::too_large) {
        problem = colours_problem;
        return;
    }
    if ((problem = size_problem(header)) != PngProblem::none) {
        return;
    }
    if ((problem = colours_problem) != PngProblem::none) {
        return;
    }

    DecodedPicture& picture = reading.picture.emplace();
    picture.width = header.width;
    picture.height = header.height;
    if (header.colour_type == png_palette) {
        picture.lines = PictureLines::byte_indices;
        picture.palette_count = colours.palette_count;
        for (unsigned i = 0; i < colours.palette_count && i < picture.palette.size(); ++i) {
            const PngPaletteEntry& entry = colours.palette[i];
            picture.palette[i] = {entry.red, entry.green, entry.blue, entry.alpha};
        }
    } else if (grey_as_indices(header.colour_type, header.bit_depth)) {
        // The samples, 4 bits each, index the grey ramp.
        picture.lines = PictureLines::packed_colors;
        const GreyLevels levels = grey_levels(header.colour_type, header.bit_depth, colours.key);
        picture.palette_count = 1u << header.bit_depth;
        for (unsigned i = 0; i < picture.palette_count; ++i) {
            const std::uint8_t level = levels.by_sample[2 * i];
            picture.palette[i] = {level, level, level, levels.by_sample[2 * i + 1]};
        }
    } else if (header.colour_type == png_grey || header.colour_type == png_grey_alpha) {
        picture.lines = PictureLines::greys;
    } else {
        picture.lines = PictureLines::colors;
    }
    picture.has_alpha = has_alpha(header, colours);
    picture.maps_indices = false;
    picture.decode = decode_png;
    picture.context = &reading;
}
