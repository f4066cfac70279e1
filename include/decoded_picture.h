#pragma once

#include <array>
#include <cstdint>

#include "index_lines.h"
#include "line_sink.h"
#include "palette_map.h"

// A picture as a reader gives it to the conversion, whatever its file
// format: its size, what its pixels are, and a decoder that sends its lines.
// A reader fills one in once its headers are read and checked; from then on
// the conversion needs nothing of the file but the decoder.

// A colour with its alpha: 255 opaque, 0 fully transparent.
struct PictureColor {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// What the decoder's lines hold, `width` pixels each.
enum class PictureLines {
    packed_indices,  // palette indices below 16, two a byte, the left pixel in the high nibble
    byte_indices,    // palette indices, one a byte
    colors,          // red, green, blue, alpha: 4 bytes a pixel
    greys,           // a grey level (red, green and blue all of it), then alpha: 2 bytes a pixel
    // Colours by 4-bit indices of the palette, two a byte as packed_indices
    // are: a picture of colours, whose census counts the indices' colours,
    // not of palette entries.
    packed_colors,
};

// What the conversion asks of a decoder.
struct LineRequest {
    LineSink sink;
    // byte_indices, with a decoder that maps_indices: when given, each index
    // is taken through this map as it is decoded, and the lines are sent as
    // two 4-bit values a byte (as packed_indices are).
    const PaletteMap* map = nullptr;
    // colors, with a decoder of stored_color_bytes: when set, the lines are
    // sent as the file stores them (DecodedPicture::stored_color_bytes).
    bool stored_colors = false;
};

struct DecodedPicture {
    std::uint64_t width = 0;   // a positive multiple of 8
    std::uint64_t height = 0;  // lines
    PictureLines lines = PictureLines::packed_indices;

    // With indices, or packed_colors: the palette, in index order. An index
    // past its end is drawn black.
    unsigned palette_count = 0;
    std::array<PictureColor, 256> palette{};

    // Whether the picture says which pixels are transparent: the palette's
    // alphas, or the colours' (an alpha channel, a transparent colour, a
    // BMP's alpha mask). Without it every alpha is 255.
    bool has_alpha = false;

    // Whether the decoder takes a LineRequest's map (byte_indices only).
    bool maps_indices = false;

    // colors: 3 or 4 when the decoder can also send each line as its file
    // stores it (LineRequest::stored_colors), blue, green and red (and, at
    // 4, a byte not used) a pixel, every alpha 255; 0 when it cannot.
    unsigned stored_color_bytes = 0;

    // packed_indices: the lines where the file holds them, as the decoder
    // would send them, where it holds them so (an uncompressed 4-bit BMP);
    // then the decoder cannot fail, and a line can be read at any time, in
    // any order, while the file is in memory. Otherwise `first` is null.
    IndexLines stored_lines;

    // Sends every line of the picture to request.sink once, in any order
    // (line_sink.h), as `lines` says. False when the reader met a problem on
    // the way (damaged data, no memory): the reader keeps it in its own
    // record, for its own report. Lines already sent stay sent.
    bool (*decode)(void* context, const LineRequest& request) = nullptr;
    void* context = nullptr;
};

// One line of byte indices through `map`, two 4-bit values a byte, for
// `count` pixels (an even number): the form every picture of indices takes
// before its planes are split.
inline void map_indices(std::uint8_t* to, const std::uint8_t* from, std::uint64_t count, const PaletteMap& map) {
    for (std::uint64_t i = 0; i < count / 2; ++i, from += 2) {
        to[i] = static_cast<std::uint8_t>((map.entries[from[0]] & 0x0F) << 4 | (map.entries[from[1]] & 0x0F));
    }
}
