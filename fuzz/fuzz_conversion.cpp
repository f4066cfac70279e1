// Runs the whole conversion on arbitrary bytes, in memory: the format check,
// header decoding, palette matching, every gate, the pixel decoding, the
// plane split and both sprite layouts. An uncompressed picture is also
// converted in the other row order, which must give the same planes.
//
// Built with libFuzzer as quadrelle_fuzz; built without it (fuzz_replay.cpp)
// as a plain program that replays the files it is given.

#include <cstdint>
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
        if (sprite.size() != expected || sprite_file_size(planes, layout) != expected) {
            __builtin_trap();
        }
    }
    check_other_row_order(image, conversion);
    return 0;
}
