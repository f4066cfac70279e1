/*
 * Reads a PNG's header and colours, checks its size and prepares a DecodedPicture, leaving the
 * pixels for later. The picture carries decode_png and a pointer to its own PngReading; when
 * called, decode_png runs the row decoder over the same image, and forward_row hands each row to
 * the request's sink. Both stages report through the reading's one problem field.
 */
#include "read_png.h"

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

}  // namespace

void read_png(const FileImage& image, PngReading& reading) {
    reading = {};
    reading.image = &image;
    // An alias, so each early return below leaves its cause in the reading.
    PngProblem& problem = reading.problem;
    PngHeader header;
    if ((problem = read_png_header(image, header)) != PngProblem::none) {
        return;
    }
    reading.header = header;
    PngColours colours;
    if ((problem = read_png_colours(image, colours)) != PngProblem::none) {
        return;
    }
    reading.colours = colours;
    // Checked after the header and colours are stored, so a refused picture still has both to
    // report: a width of 324 leaves 4 and stops here, 320 passes.
    if (header.width % 8 != 0) {
        problem = PngProblem::unsupported_width;
        return;
    }
    if (header.width > largest_picture_side || header.height > largest_picture_side) {
        problem = PngProblem::too_large;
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
    } else {
        picture.lines = PictureLines::colors;
    }
    picture.has_alpha = has_alpha(header, colours);
    picture.maps_indices = false;
    picture.decode = decode_png;
    picture.context = &reading;
}
