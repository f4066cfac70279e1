// Runs the whole conversion on arbitrary bytes, in memory: the format check,
// header decoding, palette matching, every gate, the pixel decoding, the
// plane split and the sprite file in every layout. An uncompressed picture
// is also converted in the other row order, which must give the same file.
// Then again with a see-through colour and frames, chosen from the file
// header's reserved bytes (6 to 9, which the conversion never reads), whose
// mask, frames and interleaving must agree with the whole picture's file.
//
// Built with libFuzzer as quadrelle_fuzz; built without it (fuzz_replay.cpp)
// as a plain program that replays the files it is given.

#include <cstdint>
#include <array>
#include <utility>
#include <cstring>
#include <vector>

#include "bmp_header.h"
#include "convert_bitmap.h"
#include "little_endian.h"
#include "load_file.h"

namespace {

bool same_bytes(const ByteBuffer& a, const ByteBuffer& b) {
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data.get(), b.data.get(), a.size) == 0);
}

// The same picture stored the other way up: the height's sign flipped and
// the stored rows in reverse order. Its sprite must be the same. (Only
// when the rows lie behind the headers and the palette, so that moving them
// changes nothing else.)
void check_other_row_order(const FileImage& image, const Conversion& conversion) {
    const BitmapHeader& header = *conversion.header;
    if (header.compression != compression_none ||
        header.data_offset < palette_offset(header) + 4ull * conversion.palette->count) {
        return;
    }
    const std::uint64_t rows = row_count(header);
    const std::uint64_t stride = stored_row_bytes(header);
    const std::uint8_t* stored = image.bytes.data.get() + header.data_offset;
    std::vector<std::uint8_t> twin(image.bytes.data.get(), image.bytes.data.get() + image.length);
    for (std::uint64_t r = 0; r < rows; ++r) {
        std::memcpy(twin.data() + header.data_offset + (rows - 1 - r) * stride, stored + r * stride, stride);
    }
    // A picture that converts has far fewer than 2^31 rows.
    write_u32(twin.data(), bmp_field::height, static_cast<std::uint32_t>(-header.height));
    FileImage twin_image;
    if (load_bytes(twin.data(), twin.size(), twin_image) != LoadStatus::loaded) {
        return;
    }
    const Conversion other = convert_bitmap(twin_image);
    if (other.problem != BitmapProblem::none || !same_bytes(other.sprite_file, conversion.sprite_file)) {
        __builtin_trap();
    }
}

// Byte g of line y of plane k in a mode 0 file of one frame, `line_bytes`
// bytes a line, as the format places it.
std::uint8_t per_line_byte(const ByteBuffer& file, std::uint64_t line_bytes, unsigned k, std::uint64_t y,
                           std::uint64_t g) {
    return file.data[2 + (4 * y + k) * line_bytes + g];
}

// The same picture in mode 1: each plane whole, its lines in order. It
// counts the palette's use too, which decodes RLE8 by another path (the
// indices kept for counting, then mapped): the pixels must be the same, and
// every one counted once.
void check_whole_sprite(const FileImage& image, const Conversion& conversion) {
    ConversionRequest request;
    request.layout = SpriteLayout::whole_sprite;
    request.count_palette_use = true;
    const Conversion whole = convert_bitmap(image, request);
    const SpriteSize size = conversion.shape.picture;
    if (whole.problem != BitmapProblem::none || whole.sprite_file.size != conversion.sprite_file.size ||
        std::memcmp(whole.sprite_file.data.get(), conversion.sprite_file.data.get(), 2) != 0 ||
        !whole.palette_use) {
        __builtin_trap();
    }
    std::uint64_t counted = 0;
    for (const PaletteIndexUse& use : whole.palette_use->indices) {
        counted += use.pixels;
    }
    if (counted != 8 * size.line_bytes * size.height) {
        __builtin_trap();
    }
    request.count_palette_use = false;
    const std::uint64_t plane = size.line_bytes * size.height;
    for (unsigned k = 0; k < 4; ++k) {
        for (std::uint64_t y = 0; y < size.height; ++y) {
            for (std::uint64_t g = 0; g < size.line_bytes; ++g) {
                if (whole.sprite_file.data[2 + k * plane + y * size.line_bytes + g] !=
                    per_line_byte(conversion.sprite_file, size.line_bytes, k, y, g)) {
                    __builtin_trap();
                }
            }
        }
    }
    // No layout: the size bytes alone.
    request.layout = std::nullopt;
    const Conversion bare = convert_bitmap(image, request);
    if (bare.problem != BitmapProblem::none || bare.sprite_file.size != 2 ||
        std::memcmp(bare.sprite_file.data.get(), conversion.sprite_file.data.get(), 2) != 0) {
        __builtin_trap();
    }
}

// Byte g of line y of block k of frame f, in mode 0, is byte g of that
// frame's part of line y of plane k: in `whole`, the picture's own file.
void check_frames(const FileImage& image, ConversionRequest request, const Conversion& whole, SpriteSize frame) {
    request.frame = frame;
    const Conversion framed = convert_bitmap(image, request);
    const SpriteSize picture = whole.shape.picture;
    const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(frame);
    const std::uint64_t frames = frame_count(picture, frame);
    const std::uint64_t frame_bytes = 2 + 4 * frame.line_bytes * frame.height;
    if (framed.problem != BitmapProblem::none || framed.sprite_file.size != frames * frame_bytes ||
        framed.mask_file.size != framed.sprite_file.size) {
        __builtin_trap();
    }
    const std::uint64_t across = picture.line_bytes / frame.line_bytes;
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (const auto& [file, of] : {std::pair{&framed.sprite_file, &whole.sprite_file},
                                       std::pair{&framed.mask_file, &whole.mask_file}}) {
            const std::uint8_t* in_file = file->data.get() + f * frame_bytes;
            if (in_file[0] != size_bytes[0] || in_file[1] != size_bytes[1]) {
                __builtin_trap();
            }
            for (std::uint64_t y = 0; y < frame.height; ++y) {
                for (unsigned k = 0; k < 4; ++k) {
                    for (std::uint64_t g = 0; g < frame.line_bytes; ++g) {
                        const std::uint64_t line = f / across * frame.height + y;
                        const std::uint64_t column = f % across * frame.line_bytes + g;
                        if (in_file[2 + (4 * y + k) * frame.line_bytes + g] !=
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
    const Conversion interleaved = convert_bitmap(image, request);
    if (interleaved.problem != BitmapProblem::none || interleaved.mask_file.size != 0 ||
        interleaved.sprite_file.size != frames * (2 + 2 * (frame_bytes - 2))) {
        __builtin_trap();
    }
    for (std::uint64_t f = 0; f < frames; ++f) {
        const std::uint8_t* both = interleaved.sprite_file.data.get() + f * (2 * frame_bytes - 2);
        const std::uint8_t* sprite = framed.sprite_file.data.get() + f * frame_bytes;
        const std::uint8_t* mask = framed.mask_file.data.get() + f * frame_bytes;
        if (both[0] != sprite[0] || both[1] != sprite[1]) {
            __builtin_trap();
        }
        for (std::uint64_t i = 2; i < frame_bytes; ++i) {
            if (both[2 * i - 2] != mask[i] || both[2 * i - 1] != sprite[i]) {
                __builtin_trap();
            }
        }
    }
}

// A see-through pixel has every bit in the mask and none in the sprite; an
// opaque one none in the mask.
void check_mask(const Conversion& conversion) {
    if (!conversion.mask || conversion.mask_file.size != conversion.sprite_file.size) {
        __builtin_trap();
    }
    for (std::size_t i = 2; i < conversion.sprite_file.size; ++i) {
        const std::uint8_t mask = conversion.mask_file.data[i];
        if (((mask & 0x47) != 0 && (mask & 0x47) != 0x47) || ((mask & 0xB8) != 0 && (mask & 0xB8) != 0xB8) ||
            (mask & conversion.sprite_file.data[i]) != 0) {
            __builtin_trap();
        }
    }
}

void check_see_through_and_frames(const FileImage& image, const std::uint8_t* reserved) {
    ConversionRequest request;
    request.see_through = SeeThroughColor{reserved[0], {}};
    const Conversion conversion = convert_bitmap(image, request);
    if (conversion.problem == BitmapProblem::see_through_not_in_palette) {
        return;
    }
    if (conversion.problem != BitmapProblem::none) {
        __builtin_trap();  // it converted without a see-through colour
    }
    check_mask(conversion);
    // Frames of a half, a third ... of the picture each way, where they fit.
    const SpriteSize picture = conversion.shape.picture;
    const std::uint64_t across = 1 + reserved[1] % 4, down = 1 + reserved[2] % 4;
    if (picture.line_bytes % across == 0 && picture.height % down == 0 && picture.height != 0) {
        check_frames(image, request, conversion, SpriteSize{picture.line_bytes / across, picture.height / down});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileImage image;
    if (load_bytes(data, size, image) != LoadStatus::loaded) {
        return 0;
    }
    const Conversion conversion = convert_bitmap(image);
    if (conversion.problem != BitmapProblem::none) {
        return 0;
    }
    // Two size bytes, then all four planes.
    const SpriteSize picture = conversion.shape.picture;
    const std::size_t plane_length = conversion.planes.plane_length();
    if (conversion.sprite_file.size != 2 + 4 * plane_length ||
        conversion.sprite_file.data[0] != size_bytes_of(picture)[0] ||
        conversion.sprite_file.data[1] != size_bytes_of(picture)[1]) {
        __builtin_trap();
    }
    check_other_row_order(image, conversion);
    // Small pictures only: more conversions of one of 2^26 pixels would
    // take most of the fuzzer's time.
    if (plane_length <= (1u << 16)) {
        check_whole_sprite(image, conversion);
    }
    if (size >= 10 && (data[6] & 1) != 0 && plane_length <= (1u << 16)) {
        check_see_through_and_frames(image, data + 7);
    }
    return 0;
}
