#include "conversion_checks.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Byte g of line y of plane k in a mode 0 file of one frame, `line_bytes`
// bytes a line, as the format places it.
std::uint8_t per_line_byte(const ByteBuffer& file, std::uint64_t line_bytes, unsigned k, std::uint64_t y,
                           std::uint64_t g) {
    return file.data[frame_header_bytes + (4 * y + k) * line_bytes + g];
}

// Byte g of line y of block k of frame f, in mode 0, is byte g of that
// frame's part of line y of plane k: in `whole`, the picture's own file.
void check_frames(const FileImage& image, ConversionRequest request, const Conversion& whole, SpriteSize frame) {
    request.frame = frame;
    const Conversion framed = convert_file(image, request);
    const SpriteSize picture = whole.picture.shape.picture;
    const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(frame);
    const std::uint64_t frames = frame_count(picture, frame);
    const std::uint64_t frame_bytes = stored_frame_bytes(frame, SpriteLayout::per_line, false);
    const std::uint64_t interleaved_bytes = stored_frame_bytes(frame, SpriteLayout::per_line, true);
    if (!converted(framed) || framed.picture.sprite_file.size != frames * frame_bytes ||
        framed.picture.mask_file.size != framed.picture.sprite_file.size) {
        __builtin_trap();
    }
    const std::uint64_t across = picture.line_bytes / frame.line_bytes;
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (const auto& [file, of] : {std::pair{&framed.picture.sprite_file, &whole.picture.sprite_file},
                                       std::pair{&framed.picture.mask_file, &whole.picture.mask_file}}) {
            const std::uint8_t* in_file = file->data.get() + f * frame_bytes;
            if (std::memcmp(in_file, size_bytes.data(), frame_header_bytes) != 0) {
                __builtin_trap();
            }
            for (std::uint64_t y = 0; y < frame.height; ++y) {
                for (unsigned k = 0; k < 4; ++k) {
                    for (std::uint64_t g = 0; g < frame.line_bytes; ++g) {
                        const std::uint64_t line = f / across * frame.height + y;
                        const std::uint64_t column = f % across * frame.line_bytes + g;
                        if (in_file[frame_header_bytes + (4 * y + k) * frame.line_bytes + g] !=
                            per_line_byte(*of, picture.line_bytes, k, line, column)) {
                            __builtin_trap();
                        }
                    }
                }
            }
        }
    }
    // The mask inside: each mask byte before its sprite byte.
    request.interleave = true;
    const Conversion interleaved = convert_file(image, request);
    if (!converted(interleaved) || interleaved.picture.mask_file.size != 0 ||
        interleaved.picture.sprite_file.size != frames * interleaved_bytes) {
        __builtin_trap();
    }
    for (std::uint64_t f = 0; f < frames; ++f) {
        const std::uint8_t* both = interleaved.picture.sprite_file.data.get() + f * interleaved_bytes;
        const std::uint8_t* sprite = framed.picture.sprite_file.data.get() + f * frame_bytes;
        const std::uint8_t* mask = framed.picture.mask_file.data.get() + f * frame_bytes;
        // The size bytes by their place at the frame's start, then the pairs.
        if (std::memcmp(both, sprite, frame_header_bytes) != 0) {
            __builtin_trap();
        }
        for (std::uint64_t i = 0; i < frame_bytes - frame_header_bytes; ++i) {
            const std::uint8_t* pair = both + frame_header_bytes + 2 * i;
            if (pair[0] != mask[frame_header_bytes + i] || pair[1] != sprite[frame_header_bytes + i]) {
                __builtin_trap();
            }
        }
    }
}

// A see-through pixel has every bit in the mask and none in the sprite; an
// opaque one none in the mask.
void check_mask(const Conversion& conversion) {
    if (!conversion.picture.mask || conversion.picture.mask_file.size != conversion.picture.sprite_file.size) {
        __builtin_trap();
    }
    for (std::size_t i = frame_header_bytes; i < conversion.picture.sprite_file.size; ++i) {
        const std::uint8_t mask = conversion.picture.mask_file.data[i];
        if (((mask & 0x47) != 0 && (mask & 0x47) != 0x47) || ((mask & 0xB8) != 0 && (mask & 0xB8) != 0xB8) ||
            (mask & conversion.picture.sprite_file.data[i]) != 0) {
            __builtin_trap();
        }
    }
}

}  // namespace

bool same_bytes(const ByteBuffer& a, const ByteBuffer& b) {
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data.get(), b.data.get(), a.size) == 0);
}

void check_sprite_file(const Conversion& conversion) {
    // Two size bytes, then all four planes.
    const SpriteSize picture = conversion.picture.shape.picture;
    if (conversion.picture.sprite_file.size != stored_frame_bytes(picture, SpriteLayout::per_line, false) ||
        conversion.picture.planes.plane_length() != picture.line_bytes * picture.height ||
        conversion.picture.sprite_file.data[0] != size_bytes_of(picture)[0] ||
        conversion.picture.sprite_file.data[1] != size_bytes_of(picture)[1]) {
        __builtin_trap();
    }
}

// The same picture in mode 1: each plane whole, its lines in order. It
// counts the palette's use too, which decodes RLE8 by another path (the
// indices kept for counting, then mapped): the pixels must be the same, and
// every one counted once.
void check_whole_sprite(const FileImage& image, const Conversion& conversion) {
    ConversionRequest request;
    request.layout = SpriteLayout::whole_sprite;
    request.count_palette_use = true;
    const Conversion whole = convert_file(image, request);
    const SpriteSize size = conversion.picture.shape.picture;
    if (!converted(whole) || whole.picture.sprite_file.size != conversion.picture.sprite_file.size ||
        std::memcmp(whole.picture.sprite_file.data.get(), conversion.picture.sprite_file.data.get(),
                    frame_header_bytes) != 0 ||
        (!whole.picture.palette_use && !whole.picture.colors)) {
        __builtin_trap();
    }
    // Every pixel counted once: by its palette index, or by its colour.
    std::uint64_t counted = 0;
    if (whole.picture.palette_use) {
        for (const PaletteIndexUse& use : whole.picture.palette_use->indices) {
            counted += use.pixels;
        }
    } else {
        for (const ColorUse& use : *whole.picture.colors) {
            counted += use.pixels;
        }
    }
    if (counted != 8 * size.line_bytes * size.height) {
        __builtin_trap();
    }
    request.count_palette_use = false;
    const std::uint64_t plane = size.line_bytes * size.height;
    for (unsigned k = 0; k < 4; ++k) {
        for (std::uint64_t y = 0; y < size.height; ++y) {
            for (std::uint64_t g = 0; g < size.line_bytes; ++g) {
                if (whole.picture.sprite_file.data[frame_header_bytes + k * plane + y * size.line_bytes + g] !=
                    per_line_byte(conversion.picture.sprite_file, size.line_bytes, k, y, g)) {
                    __builtin_trap();
                }
            }
        }
    }
    // No layout: the size bytes alone.
    request.layout = std::nullopt;
    const Conversion bare = convert_file(image, request);
    if (!converted(bare) || bare.picture.sprite_file.size != stored_frame_bytes(size, std::nullopt, false) ||
        std::memcmp(bare.picture.sprite_file.data.get(), conversion.picture.sprite_file.data.get(),
                    frame_header_bytes) != 0) {
        __builtin_trap();
    }
}

// A see-through palette index from the choice bytes; in a picture of
// colours, by an odd index its alpha, by an even one its first colour.
void check_see_through_and_frames(const FileImage& image, const Conversion& plain, const std::uint8_t* choice) {
    ConversionRequest request;
    request.see_through = SeeThroughColor{choice[0], {}};
    if (plain.picture.colors) {
        request.see_through = (choice[0] & 1) != 0 || plain.picture.colors->count == 0
                                  ? SeeThroughColor{std::nullopt, {}, true}
                                  : SeeThroughColor{std::nullopt, color_of(*plain.picture.colors->begin())};
    }
    const Conversion conversion = convert_file(image, request);
    const PictureProblem problem = conversion.picture.problem;
    if (problem == PictureProblem::see_through_not_in_palette || problem == PictureProblem::no_alpha) {
        return;
    }
    if (!converted(conversion)) {
        __builtin_trap();  // it converted without a see-through colour
    }
    check_mask(conversion);
    // Frames of a half, a third ... of the picture each way, where they fit.
    const SpriteSize picture = conversion.picture.shape.picture;
    const std::uint64_t across = 1 + choice[1] % 4, down = 1 + choice[2] % 4;
    if (picture.line_bytes % across == 0 && picture.height % down == 0 && picture.height != 0) {
        check_frames(image, request, conversion, SpriteSize{picture.line_bytes / across, picture.height / down});
    }
}
