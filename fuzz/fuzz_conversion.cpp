// Runs the whole conversion on arbitrary bytes, in memory: the format check,
// header decoding, palette matching, every gate, the pixel decoding, the
// plane split and both sprite layouts. An uncompressed picture is also
// converted in the other row order, which must give the same planes. Then
// again with a see-through colour and frames, chosen from the file header's
// reserved bytes (6 to 9, which the conversion never reads), whose mask and
// frames must agree with the planes.
//
// Built with libFuzzer as quadrelle_fuzz; built without it (fuzz_replay.cpp)
// as a plain program that replays the files it is given.

#include <cstdint>
#include <array>
#include <cstring>
#include <vector>

#include "bmp_header.h"
#include "convert_bitmap.h"
#include "little_endian.h"
#include "load_file.h"
#include "sprite_file.h"

namespace {

bool append(void* context, const std::uint8_t* bytes, std::size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), bytes, bytes + size);
    return true;
}

// The same picture stored the other way up: the height's sign flipped and
// the stored rows in reverse order. Its planes must be the same. (Only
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
    if (other.problem != BitmapProblem::none || other.planes.plane_length != conversion.planes.plane_length) {
        __builtin_trap();
    }
    for (std::size_t k = 0; k < 4 && conversion.planes.plane_length != 0; ++k) {
        if (std::memcmp(other.planes.planes[k].data.get(), conversion.planes.planes[k].data.get(),
                        conversion.planes.plane_length) != 0) {
            __builtin_trap();
        }
    }
}

// Byte g of line y of block k of frame f, in mode 0, is byte g of that
// frame's part of line y of plane k.
void check_frames(const Conversion& conversion, SpriteSize picture, SpriteSize frame) {
    const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(frame);
    std::vector<std::uint8_t> sprite;
    for (const ByteSpan& piece :
         sprite_pieces(picture, frame, size_bytes, conversion.planes, SpriteLayout::per_line)) {
        sprite.insert(sprite.end(), piece.data, piece.data + piece.size);
    }
    const std::uint64_t frames = frame_count(picture, frame);
    const std::uint64_t frame_bytes = 2 + 4 * frame.line_bytes * frame.height;
    if (sprite.size() != frames * frame_bytes) {
        __builtin_trap();
    }
    const std::uint64_t across = picture.line_bytes / frame.line_bytes;
    for (std::uint64_t f = 0; f < frames; ++f) {
        const std::uint8_t* in_file = sprite.data() + f * frame_bytes;
        if (in_file[0] != size_bytes[0] || in_file[1] != size_bytes[1]) {
            __builtin_trap();
        }
        for (std::uint64_t y = 0; y < frame.height; ++y) {
            for (unsigned k = 0; k < 4; ++k) {
                for (std::uint64_t g = 0; g < frame.line_bytes; ++g) {
                    const std::uint64_t line = f / across * frame.height + y;
                    const std::uint64_t at = line * picture.line_bytes + f % across * frame.line_bytes + g;
                    if (in_file[2 + (4 * y + k) * frame.line_bytes + g] != conversion.planes.planes[k].data[at]) {
                        __builtin_trap();
                    }
                }
            }
        }
    }
}

// A see-through pixel has every bit in the mask and none in the sprite; an
// opaque one none in the mask.
void check_mask(const Conversion& conversion) {
    if (!conversion.mask || conversion.mask->plane_length != conversion.planes.plane_length) {
        __builtin_trap();
    }
    for (unsigned k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < conversion.planes.plane_length; ++i) {
            const std::uint8_t mask = conversion.mask->planes[k].data[i];
            if (((mask & 0x47) != 0 && (mask & 0x47) != 0x47) || ((mask & 0xB8) != 0 && (mask & 0xB8) != 0xB8) ||
                (mask & conversion.planes.planes[k].data[i]) != 0) {
                __builtin_trap();
            }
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
    const SpriteSize picture = sprite_size_of(*conversion.header);
    const std::uint64_t across = 1 + reserved[1] % 4, down = 1 + reserved[2] % 4;
    if (picture.line_bytes % across == 0 && picture.height % down == 0 && picture.height != 0) {
        check_frames(conversion, picture, SpriteSize{picture.line_bytes / across, picture.height / down});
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
    const PlaneSet& planes = conversion.planes;
    for (const auto layout : {std::optional<SpriteLayout>(SpriteLayout::per_line),
                              std::optional<SpriteLayout>(SpriteLayout::whole_sprite),
                              std::optional<SpriteLayout>()}) {
        std::vector<std::uint8_t> sprite;
        if (!emit_sprite(*conversion.header, planes, layout, append, &sprite)) {
            __builtin_trap();
        }
        // Two size bytes, then all four planes or none.
        const std::size_t expected = 2 + (layout ? 4 * planes.plane_length : 0);
        if (sprite.size() != expected) {
            __builtin_trap();
        }
    }
    check_other_row_order(image, conversion);
    // Small pictures only: a second conversion of one of 2^26 pixels would
    // take most of the fuzzer's time.
    if (size >= 10 && (data[6] & 1) != 0 && planes.plane_length <= (1u << 16)) {
        check_see_through_and_frames(image, data + 7);
    }
    return 0;
}
