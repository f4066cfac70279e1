#include "conversion_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "palette_match.h"
// The tests' own decoder, from beside them (their folder is no include
// path here: its process.h would shadow the system's on Windows).
#include "../tests/support/zx0_decode.h"
#include "zx0_pack.h"
#include "screen_color.h"
#include "sprite_decode.h"

namespace {

// Byte g of line y of plane k in a mode 0 file of one frame, `line_bytes`
// bytes a line, as the format places it.
std::uint8_t per_line_byte(const ByteBuffer& file, std::uint64_t line_bytes, unsigned k, std::uint64_t y,
                           std::uint64_t g) {
    return file.data[frame_header_bytes + (4 * y + k) * line_bytes + g];
}

// Byte g of line y of block k of frame f, in mode 0, is byte g of that
// frame's part of line y of plane k: in `whole`, the picture's own file.
Conversion check_frames(const FileImage& image, ConversionRequest request, const Conversion& whole, SpriteSize frame) {
    request.frame = frame;
    Conversion framed = convert_file(image, request);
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
    return framed;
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

// The pixel code of pixel x of line y in a mode 0 sprite of `line_bytes`
// bytes a line, at `frame`: pixel pair x / 2 is byte x / 8 of plane
// x / 2 % 4, the left pixel of its byte when x is even.
std::uint8_t pixel_at(const std::uint8_t* frame, std::uint64_t line_bytes, std::uint64_t y, std::uint64_t x) {
    const std::uint8_t byte = frame[frame_header_bytes + (4 * y + x / 2 % 4) * line_bytes + x / 8];
    return x % 2 == 0 ? left_pixel_code(byte) : right_pixel_code(byte);
}

// With each distinct stored frame once: every copy, looked up through
// stored_of, is the stored frame it was before; the stored frames differ
// from one another, and come in the order their first copy came.
void check_dedup(const FileImage& image, ConversionRequest request, const Conversion& all) {
    request.dedup = true;
    const Conversion deduped = convert_file(image, request);
    if (!converted(deduped)) {
        __builtin_trap();
    }
    const std::uint64_t copies = shape_copies(all.picture.shape);
    const std::uint64_t frame_bytes = shape_frame_bytes(all.picture.shape);
    const PictureConversion& kept = deduped.picture;
    const std::vector<std::uint32_t>& stored_of = kept.stored_of;
    const bool mask = all.picture.mask_file.size != 0;
    if (shape_copies(kept.shape) != copies || kept.sprite_file.size != kept.stored_frames * frame_bytes ||
        kept.mask_file.size != (mask ? kept.sprite_file.size : 0) || kept.stored_frames > copies) {
        __builtin_trap();
    }
    if (stored_of.empty()) {
        // Every copy in its own place: the files as they were.
        if (kept.stored_frames != copies || !same_bytes(kept.sprite_file, all.picture.sprite_file) ||
            !same_bytes(kept.mask_file, all.picture.mask_file)) {
            __builtin_trap();
        }
        return;
    }
    if (stored_of.size() != copies) {
        __builtin_trap();
    }
    std::uint64_t next = 0;
    for (std::uint64_t c = 0; c < copies; ++c) {
        const std::uint64_t at = stored_of[c];
        if (at > next) {
            __builtin_trap();  // a stored frame before the copy that first shows it
        }
        next += at == next ? 1 : 0;
        for (const auto& [file, of] : {std::pair{&kept.sprite_file, &all.picture.sprite_file},
                                       std::pair{&kept.mask_file, &all.picture.mask_file}}) {
            if (of->size != 0 &&
                std::memcmp(file->data.get() + at * frame_bytes, of->data.get() + c * frame_bytes, frame_bytes) != 0) {
                __builtin_trap();
            }
        }
    }
    if (next != kept.stored_frames) {
        __builtin_trap();
    }
    // Pairwise distinct: sorted by their bytes, no two neighbours alike.
    const auto compare = [&](std::uint64_t a, std::uint64_t b) {
        int order = std::memcmp(kept.sprite_file.data.get() + a * frame_bytes,
                                kept.sprite_file.data.get() + b * frame_bytes, frame_bytes);
        if (order == 0 && mask) {
            order = std::memcmp(kept.mask_file.data.get() + a * frame_bytes,
                                kept.mask_file.data.get() + b * frame_bytes, frame_bytes);
        }
        return order;
    };
    std::vector<std::uint64_t> order(kept.stored_frames);
    std::iota(order.begin(), order.end(), std::uint64_t{0});
    std::sort(order.begin(), order.end(), [&](std::uint64_t a, std::uint64_t b) { return compare(a, b) < 0; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (compare(order[i - 1], order[i]) == 0) {
            __builtin_trap();
        }
    }
}

// With `shifts` copies of each frame, one byte column wider: copy s of
// frame f is that frame of `framed` moved right by s x 8 / shifts pixels,
// what lies outside it see-through in the mask and black in the sprite.
// Then the same files with repeats dropped.
void check_shifts(const FileImage& image, ConversionRequest request, const Conversion& framed, SpriteSize frame,
                  unsigned shifts) {
    request.frame = frame;
    request.shifts = shifts;
    const Conversion shifted = convert_file(image, request);
    const std::uint64_t frames = frame_count(framed.picture.shape.picture, frame);
    const SpriteSize stored{frame.line_bytes + 1, frame.height};
    const std::uint64_t stored_bytes = stored_frame_bytes(stored, SpriteLayout::per_line, false);
    const bool mask = framed.picture.mask_file.size != 0;
    if (!converted(shifted) || shifted.picture.shape.shifts != shifts ||
        shifted.picture.stored_frames != frames * shifts || !shifted.picture.stored_of.empty() ||
        shifted.picture.sprite_file.size != frames * shifts * stored_bytes ||
        shifted.picture.mask_file.size != (mask ? shifted.picture.sprite_file.size : 0) ||
        stored_size(shifted.picture.shape).line_bytes != stored.line_bytes ||
        stored_size(shifted.picture.shape).height != stored.height) {
        __builtin_trap();
    }
    const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(stored);
    const std::uint64_t frame_bytes = stored_frame_bytes(frame, SpriteLayout::per_line, false);
    const std::uint64_t width = 8 * frame.line_bytes;
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (unsigned s = 0; s < shifts; ++s) {
            const std::uint64_t moved = s * 8 / shifts;
            for (const auto& [file, of, outside] :
                 {std::tuple{&shifted.picture.sprite_file, &framed.picture.sprite_file, std::uint8_t{0}},
                  std::tuple{&shifted.picture.mask_file, &framed.picture.mask_file, std::uint8_t{0x0F}}}) {
                if (of->size == 0) {
                    continue;
                }
                const std::uint8_t* copy = file->data.get() + (f * shifts + s) * stored_bytes;
                const std::uint8_t* original = of->data.get() + f * frame_bytes;
                if (std::memcmp(copy, size_bytes.data(), frame_header_bytes) != 0) {
                    __builtin_trap();
                }
                for (std::uint64_t y = 0; y < frame.height; ++y) {
                    for (std::uint64_t x = 0; x < width + 8; ++x) {
                        const std::uint8_t expected = x >= moved && x - moved < width
                                                          ? pixel_at(original, frame.line_bytes, y, x - moved)
                                                          : outside;
                        if (pixel_at(copy, stored.line_bytes, y, x) != expected) {
                            __builtin_trap();
                        }
                    }
                }
            }
        }
    }
    check_dedup(image, request, shifted);
}

// The screen colour nearest a colour, found by trying each: the least
// 2 dR^2 + 4 dG^2 + 3 dB^2, the first in the table of two as near.
ScreenColor nearest_by_search(PaletteColor color) {
    ScreenColor best = 0;
    long best_distance = -1;
    for (std::size_t i = 0; i < screen_colors.size(); ++i) {
        const long dr = long{color.red} - screen_colors[i].red, dg = long{color.green} - screen_colors[i].green,
                   db = long{color.blue} - screen_colors[i].blue;
        const long distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = static_cast<ScreenColor>(i);
            best_distance = distance;
        }
    }
    return best;
}

// The screen colour a pixel code shows.
ScreenColor screen_color_of_code(std::uint8_t code) {
    static const std::array<ScreenColor, 16> colors = [] {
        std::array<ScreenColor, 16> table{};
        const std::array<PaletteColor, 16> shown = pixel_code_palette();
        for (std::size_t c = 0; c < 16; ++c) {
            for (std::size_t i = 0; i < screen_colors.size(); ++i) {
                if (screen_colors[i].red == shown[c].red && screen_colors[i].green == shown[c].green &&
                    screen_colors[i].blue == shown[c].blue) {
                    table[c] = static_cast<ScreenColor>(i);
                }
            }
        }
        return table;
    }();
    return colors[code];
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
// A file the run writes, packed as ZX0 (small ones only: packing is the
// slow part), unpacks to exactly its bytes by the tests' own decoder.
void check_packed(const ByteBuffer& file) {
    if (file.size == 0 || file.size > 4096) {
        return;
    }
    ByteBuffer packed;
    std::vector<std::uint8_t> unpacked;
    if (!zx0_pack(ByteSpan{file.data.get(), file.size}, packed)) {
        return;  // out of memory
    }
    if (!zx0_decode(packed.data.get(), packed.size, unpacked, file.size) || unpacked.size() != file.size ||
        std::memcmp(unpacked.data(), file.data.get(), file.size) != 0) {
        __builtin_trap();
    }
}

void check_whole_sprite(const FileImage& image, const Conversion& conversion) {
    check_packed(conversion.picture.sprite_file);
    check_packed(conversion.picture.mask_file);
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
        const SpriteSize frame{picture.line_bytes / across, picture.height / down};
        const Conversion framed = check_frames(image, request, conversion, frame);
        // Shifted copies of those frames (with the see-through colour, or
        // without it), where there are few enough pixels.
        const unsigned shifts = 1u << (choice[1] >> 2 & 3);
        if (shifts > 1 && shifts * picture.line_bytes * picture.height <= (1u << 14)) {
            if ((choice[2] & 4) != 0) {
                request.see_through.reset();
                ConversionRequest opaque;
                opaque.frame = frame;
                check_shifts(image, request, convert_file(image, opaque), frame, shifts);
            } else {
                check_shifts(image, request, framed, frame, shifts);
            }
        } else if (shifts == 1) {
            // Repeated frames alone.
            request.frame = frame;
            check_dedup(image, request, framed);
        }
    }
}

void check_nearest(const FileImage& image, const Conversion& plain) {
    ConversionRequest request;
    request.nearest = true;
    const Conversion near = convert_file(image, request);
    if (!converted(near) || near.matching != ColorMatching::nearest ||
        near.picture.sprite_file.size != plain.picture.sprite_file.size ||
        std::memcmp(near.picture.sprite_file.data.get(), plain.picture.sprite_file.data.get(), frame_header_bytes) !=
            0) {
        __builtin_trap();
    }
    // The pairs (by levels, nearest) a colour of the picture may give.
    std::array<bool, 16 * 16> allowed{};
    if (plain.picture.palette) {
        if (!near.picture.palette || near.picture.palette->count != plain.picture.palette->count) {
            __builtin_trap();
        }
        // An index past the palette's entries is black either way.
        allowed[0] = true;
        for (unsigned i = 0; i < plain.picture.palette->count; ++i) {
            const MatchedEntry& entry = near.picture.palette->entries[i];
            const ScreenColor nearest = nearest_by_search(PaletteColor{entry.red, entry.green, entry.blue});
            if (entry.color != nearest) {
                __builtin_trap();
            }
            allowed[16 * plain.picture.palette->entries[i].color + nearest] = true;
        }
    } else if (plain.picture.colors) {
        for (const ColorUse& use : *plain.picture.colors) {
            const PaletteColor color = color_of(use);
            allowed[16 * match_screen_color(color, ColorMatching::levels) + nearest_by_search(color)] = true;
        }
    } else {
        __builtin_trap();
    }
    // Each pixel of the nearest conversion shows the nearest colour of the
    // colour it shows by levels.
    for (std::size_t i = frame_header_bytes; i < plain.picture.sprite_file.size; ++i) {
        const std::uint8_t by_levels = plain.picture.sprite_file.data[i],
                           by_distance = near.picture.sprite_file.data[i];
        if (!allowed[16 * screen_color_of_code(left_pixel_code(by_levels)) +
                     screen_color_of_code(left_pixel_code(by_distance))] ||
            !allowed[16 * screen_color_of_code(right_pixel_code(by_levels)) +
                     screen_color_of_code(right_pixel_code(by_distance))]) {
            __builtin_trap();
        }
    }
}
