#include "decode_pixels.h"

#include "count_palette_use.h"
#include "gather_rows.h"
#include "index_lines.h"
#include "pixel_lines.h"
#include "rle.h"

namespace {

bool convertible_depth(unsigned bits) { return bits == 1 || bits == 4 || bits == 8; }

// What decode_pixels adds between a decoder and the caller's sink: the
// palette use, counted on the decoder's own lines, and at 8 bits each index
// through the map into a line of 4-bit values.
struct Relay {
    LineSink sink;
    PaletteUse* use;
    std::uint64_t width;
    unsigned bits;          // of the decoder's lines: 4 or 8
    const PaletteMap* map;  // at 8 bits
    std::uint8_t* mapped;   // at 8 bits: a line of width / 2 bytes

    static void take(void* context, std::uint64_t y, const std::uint8_t* line) {
        const Relay& relay = *static_cast<const Relay*>(context);
        if (relay.use != nullptr) {
            count_line_use(*relay.use, y, line, relay.width, relay.bits);
        }
        if (relay.bits == 8) {
            copy_mapped_pixels(relay.mapped, 0, relay.width, line, *relay.map);
            line = relay.mapped;
        }
        relay.sink(y, line);
    }
};

// The value an 8-bit see-through pixel is gathered as: no screen colour.
constexpr ScreenColor see_through_value = 15;

}  // namespace

BitmapProblem check_pixels(const FileImage& image, const BitmapHeader& header) {
    const unsigned bits = header.bits_per_pixel;
    const bool rle4 = header.compression == compression_rle4 && bits == 4;
    const bool rle8 = header.compression == compression_rle8 && bits == 8;
    if (rle4 || rle8) {
        return check_rle_size(header);
    }
    // A 16-, 24- or 32-bit file with colour masks is told about its depth,
    // not about a compression it does not have.
    const bool bit_fields =
        header.compression == compression_bit_fields || header.compression == compression_alpha_bit_fields;
    if (bit_fields && !convertible_depth(bits)) {
        return BitmapProblem::unsupported_depth;
    }
    if (header.compression != compression_none) {
        return BitmapProblem::compressed;
    }
    if (!convertible_depth(bits)) {
        return BitmapProblem::unsupported_depth;
    }
    return check_stored_rows(image, header);
}

BitmapProblem decode_pixels(const FileImage& image, const BitmapHeader& header, const PaletteMap& map,
                            LineSink sink, PaletteUse* use) {
    if (const BitmapProblem problem = check_pixels(image, header); problem != BitmapProblem::none) {
        return problem;
    }
    const unsigned bits = header.bits_per_pixel;
    const std::uint64_t width = static_cast<std::uint64_t>(header.width);
    ByteBuffer mapped;
    if (bits == 8 && !allocate_bytes(mapped, width / 2)) {
        return BitmapProblem::out_of_memory;
    }
    Relay relay{sink, use, width, bits == 8 ? 8u : 4u, &map, mapped.data.get()};
    const LineSink relayed{Relay::take, &relay};
    if (header.compression == compression_rle4) {
        return decode_rle4(image, header, relayed);
    }
    if (header.compression == compression_rle8) {
        // The indices are needed as they are only to count them.
        return use != nullptr ? decode_rle8(image, header, relayed) : decode_rle8_mapped(image, header, map, sink);
    }
    if (bits != 8) {
        return gather_rows(image, header, relayed);
    }
    // Uncompressed 8-bit rows are read where the file holds them.
    IndexLines lines;
    if (const BitmapProblem problem = gather_index_rows(image, header, lines); problem != BitmapProblem::none) {
        return problem;
    }
    for (std::uint64_t y = 0; y < lines.rows; ++y) {
        relayed(y, lines.line(y));
    }
    return BitmapProblem::none;
}

PixelMaps pixel_maps(const BitmapHeader& header, const PaletteMap& palette_map, const PaletteIndexSet& see_through) {
    if (header.bits_per_pixel != 8) {
        return {palette_map, palette_map, see_through};
    }
    PixelMaps maps{palette_map, {}, {}};
    for (unsigned i = 0; i < maps.gather.entries.size(); ++i) {
        if (see_through.test(i)) {
            maps.gather.entries[i] = see_through_value;
        }
    }
    for (unsigned value = 0; value < see_through_value; ++value) {
        maps.picture.entries[value] = static_cast<ScreenColor>(value);
    }
    maps.see_through.set(see_through_value);
    return maps;
}
