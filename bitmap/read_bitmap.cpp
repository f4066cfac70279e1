/*
 * Reads a bitmap step by step into one reading, then describes its picture for a later decode.
 * Each step relies on the checks before it, and the first problem ends the work with the earlier
 * results kept. The pixels are not decoded here: the picture carries a callback and a pointer to
 * the reading, through which the decode finds the image and header and leaves its outcome.
 */
#include "read_bitmap.h"

#include "bitmap_checks.h"
#include "bmp_header.h"
#include "color_rows.h"
#include "decode_pixels.h"
#include "gather_rows.h"

namespace {

bool decode_bitmap(void* context, const LineRequest& request) {
    BitmapReading& reading = *static_cast<BitmapReading*>(context);
    reading.problem = decode_pixels(*reading.image, *reading.header, request);
    return reading.problem == BitmapProblem::none;
}

}  // namespace

void read_bitmap(const FileImage& image, BitmapReading& reading, ColorMatching matching) {
    reading = {};
    reading.image = &image;
    // A reference into the reading, so every early return below leaves its problem there. It is
    // bound after the reset.
    BitmapProblem& problem = reading.problem;
    BitmapHeader header;
    if ((problem = check_signature(image)) != BitmapProblem::none ||
        (problem = read_bitmap_header(image, header)) != BitmapProblem::none) {
        return;
    }
    reading.header = header;

    // The palette is examined for every bitmap, whatever its depth.
    const unsigned count = palette_count(header);
    // Must come before match_palette, which is handed a bare pointer into the file and a count.
    if ((problem = check_palette(image, header, count)) != BitmapProblem::none) {
        return;
    }
    PaletteMap map;
    reading.palette = match_palette(image.bytes.data.get() + palette_offset(header), count, map, matching);
    if ((problem = check_pixels(image, header)) != BitmapProblem::none) {
        return;
    }

    DecodedPicture& picture = reading.picture.emplace();
    picture.width = static_cast<std::uint64_t>(header.width);
    picture.height = row_count(header);
    picture.lines = picture_lines(header);
    picture.palette_count = reading.palette->count;
    for (unsigned i = 0; i < picture.palette_count; ++i) {
        const MatchedEntry& entry = reading.palette->entries[i];
        // A BMP palette's fourth byte is reserved, not alpha.
        picture.palette[i] = {entry.red, entry.green, entry.blue, 255};
    }
    // The depth test comes first so that color_masks is called only for colour rows, whose masks
    // check_pixels has passed.
    picture.has_alpha = picture.lines == PictureLines::colors && color_masks(image, header).has_alpha;
    picture.maps_indices = maps_indices(header);
    picture.stored_color_bytes = picture.lines == PictureLines::colors ? stored_color_bytes(header) : 0;
    // Only uncompressed 4-bit rows are offered in place, being packed lines already.
    if (header.bits_per_pixel == 4 && header.compression == compression_none) {
        picture.stored_lines = stored_index_lines(image, header);
    }
    picture.decode = decode_bitmap;
    picture.context = &reading;
}
