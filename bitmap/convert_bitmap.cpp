/*
 * Runs a conversion as a chain of steps that ends at the first problem. The headers and palette
 * are settled first, then the maps from pixel values to colours and mask bits are built, and the
 * output files are allocated. Only then are the pixels decoded, with Split as the sink that writes
 * each line straight into the planes of the picture and of the mask.
 */
#include "convert_bitmap.h"

#include "bmp_header.h"
#include "decode_pixels.h"
#include "pixel_encoding.h"
#include "see_through_indices.h"

namespace {

// Each decoded line into the picture's planes, and the mask's.
struct Split {
    const PlaneSet* planes;  // none without a layout: the files are size bytes alone
    PlaneSplit picture;
    const PlaneSet* mask;
    PlaneSplit see_through;

    static void take(void* context, std::uint64_t y, const std::uint8_t* line) {
        const Split& split = *static_cast<const Split*>(context);
        // The same decoded line feeds both splits; only their maps differ, one giving colours and
        // the other see-through bits.
        if (split.planes != nullptr) {
            split_line(line, y, split.picture, *split.planes);
        }
        if (split.mask != nullptr) {
            split_line(line, y, split.see_through, *split.mask);
        }
    }
};

// The frames asked for, when they divide the picture.
SpriteSize frame_of(SpriteSize picture, const std::optional<SpriteSize>& frame) {
    // The zero tests come before the remainders, which would otherwise divide by zero. A picture
    // of 16 bytes by 32 lines accepts a frame of 4 by 16, while one 5 bytes wide falls back to the
    // whole picture.
    if (!frame || frame->line_bytes == 0 || frame->height == 0 || picture.line_bytes % frame->line_bytes != 0 ||
        picture.height % frame->height != 0) {
        return picture;
    }
    return *frame;
}

// The sprite file, and the mask's (inside it, or its own), with their views.
bool make_files(const BitmapHeader& header, const ConversionRequest& request, Conversion& conversion) {
    SpriteShape& shape = conversion.shape;
    shape.picture = sprite_size_of(header);
    shape.frame = frame_of(shape.picture, request.frame);
    shape.layout = request.layout;
    const bool with_mask = request.see_through.has_value();
    // Interleaving needs a mask, so without a see-through colour the request for it is dropped.
    shape.interleave = request.interleave && with_mask;
    if (!allocate_sprite_file(shape, conversion.sprite_file)) {
        return false;
    }
    if (with_mask && !shape.interleave && !allocate_sprite_file(shape, conversion.mask_file)) {
        return false;
    }
    if (with_mask) {
        // The mask is present even without a layout, then as an empty PlaneSet, which is why
        // convert_bitmap also tests the layout before it passes the mask to Split.
        conversion.mask.emplace();
    }
    // Without a layout the files are their size bytes alone: no planes.
    if (!shape.layout) {
        return true;
    }
    // In an interleaved file the mask is number 0 and the picture number 1.
    conversion.planes = sprite_file_planes(shape, conversion.sprite_file, shape.interleave ? 1 : 0);
    if (with_mask) {
        *conversion.mask = shape.interleave ? sprite_file_planes(shape, conversion.sprite_file, 0)
                                            : sprite_file_planes(shape, conversion.mask_file);
    }
    return true;
}

}  // namespace

Conversion convert_bitmap(const FileImage& image, ConversionRequest request) {
    Conversion conversion;
    // A reference into the result, so each early return below carries the problem just assigned.
    BitmapProblem& problem = conversion.problem;
    BitmapHeader header;
    if ((problem = check_signature(image)) != BitmapProblem::none ||
        (problem = read_bitmap_header(image, header)) != BitmapProblem::none) {
        return conversion;
    }
    conversion.header = header;

    // The palette is examined for every bitmap, whatever its depth.
    const unsigned count = palette_count(header);
    // match_palette gets a bare pointer and a count, so the entries must be known to be inside the
    // file first.
    if ((problem = check_palette(image, header, count)) != BitmapProblem::none) {
        return conversion;
    }
    PaletteMap map;
    conversion.palette = match_palette(image.bytes.data.get() + palette_offset(header), count, map);
    if (request.see_through) {
        conversion.see_through = see_through_indices(*conversion.palette, *request.see_through);
        // This must precede pixel_maps, which copies the map as the picture's own at 1 and 4 bits.
        for (unsigned i = 0; i < map.entries.size(); ++i) {
            if (conversion.see_through.test(i)) {
                map.entries[i] = 0;  // no bits: black
            }
        }
    }

    const PixelMaps maps = pixel_maps(header, map, conversion.see_through);
    // decode_pixels makes these checks again, but make_files sizes its buffers from the header
    // before that.
    if ((problem = check_pixels(image, header)) != BitmapProblem::none) {
        return conversion;
    }
    if (!make_files(header, request, conversion)) {
        problem = BitmapProblem::out_of_memory;
        return conversion;
    }
    std::optional<PaletteUse> use;
    if (request.count_palette_use) {
        use.emplace();
    }
    const bool planes = conversion.shape.layout.has_value();
    // The sink below holds this object's address, so it must live until decode_pixels returns. A
    // null plane set makes take skip that split, yet the pixels are still decoded and counted.
    Split split{planes ? &conversion.planes : nullptr, plane_split(maps.picture),
                planes && conversion.mask ? &*conversion.mask : nullptr, plane_split(mask_map(maps.see_through))};
    if ((problem = decode_pixels(image, header, maps.gather, {Split::take, &split}, use ? &*use : nullptr)) !=
        BitmapProblem::none) {
        return conversion;
    }
    // Tested after decoding, so a problem in the pixels is reported ahead of a colour the palette
    // lacks.
    if (request.see_through && conversion.see_through.none()) {
        problem = BitmapProblem::see_through_not_in_palette;
        return conversion;
    }
    conversion.palette_use = use;
    return conversion;
}
