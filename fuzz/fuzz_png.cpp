// Runs the PNG reader on arbitrary bytes: the header, the palette and tRNS,
// then every row. An input of even length has its chunks' checksums made
// right first, so that a mutation reaches past the CRC check into the
// chunks and the stream; one of odd length is read as it is. Traps where the reader breaks its own promises: rows out
// of order or missing, a row that is not what the header says (an index or
// a grey sample past its depth, alpha where the file has none), or steps
// that disagree on the file.
//
// Then the whole conversion of the same bytes, with the conversion's own
// checks as traps (conversion_checks.h): it converts exactly when the
// reader read every row of a picture whose width is a multiple of 8; its
// sprite file in mode 1 and without a layout agrees with mode 0; and, chosen
// by the file's CRC-32 (which any mutation changes), a see-through colour
// (an index, the alpha, or the first colour) and frames, whose mask,
// frames and interleaving must agree with the whole picture's files.
//
// Built with libFuzzer as quadrelle_png_fuzz; built without it
// (fuzz_png_replay.cpp) as a plain program that replays the files it is given.

#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "conversion_checks.h"
#include "convert_file.h"
#include "load_file.h"
#include "picture_limits.h"
#include "png_reader.h"

namespace {

struct Seen {
    PngHeader header;
    PngColours colours;
    std::uint64_t rows = 0;
};

void check_row(void* context, std::uint64_t y, const std::uint8_t* row) {
    Seen& seen = *static_cast<Seen*>(context);
    const PngHeader& h = seen.header;
    if (y != seen.rows++ || y >= h.height) {
        __builtin_trap();
    }
    if (h.colour_type == png_palette) {
        // The file's own index: below 2^depth.
        for (std::uint32_t x = 0; x < h.width; ++x) {
            if (row[x] >> h.bit_depth != 0) {
                __builtin_trap();
            }
        }
        return;
    }
    if (h.colour_type == png_grey && h.bit_depth < 8) {
        // The file's own sample, 4 bits each: below 2^depth.
        for (std::uint32_t x = 0; x < h.width; ++x) {
            if ((x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F) >> h.bit_depth != 0) {
                __builtin_trap();
            }
        }
        return;
    }
    const bool grey = h.colour_type == png_grey || h.colour_type == png_grey_alpha;
    const bool has_alpha = h.colour_type == png_grey_alpha || h.colour_type == png_rgb_alpha;
    // Grey: a level and an alpha a pixel; else red, green, blue and alpha.
    const std::size_t bytes = grey ? 2 : 4;
    for (std::uint32_t x = 0; x < h.width; ++x) {
        const std::uint8_t* p = row + bytes * std::size_t{x};
        const std::uint8_t alpha = p[bytes - 1];
        if ((!has_alpha && alpha != 255 && !(seen.colours.key.present && alpha == 0))) {
            __builtin_trap();
        }
    }
}

// Each whole chunk's CRC-32 made that of its type and data.
void make_checksums_right(std::vector<std::uint8_t>& file) {
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 | std::uint32_t{file[at + 2]} << 8 |
               file[at + 3];
    };
    std::size_t at = png_signature.size();
    while (at + 12 <= file.size() && u32(at) <= file.size() - at - 12) {
        const std::size_t length = u32(at);
        const auto crc = static_cast<std::uint32_t>(crc32(0, file.data() + at + 4, static_cast<uInt>(4 + length)));
        for (std::size_t i = 0; i < 4; ++i) {
            file[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        }
        at += 12 + length;
    }
}

// The whole conversion, which must convert exactly when the reader read
// the picture and its width is a multiple of 8, and agree with itself.
void check_conversion(const FileImage& image, bool converts) {
    const Conversion conversion = convert_file(image);
    if (conversion.format != PictureFormat::png || converted(conversion) != converts) {
        __builtin_trap();
    }
    if (!converts) {
        return;
    }
    check_sprite_file(conversion);
    // Small pictures only, as for BMP: a few more conversions each.
    if (conversion.picture.planes.plane_length() > (1u << 16)) {
        return;
    }
    check_whole_sprite(image, conversion);
    const auto crc = static_cast<std::uint32_t>(crc32(0, image.bytes.data.get(), static_cast<uInt>(image.length)));
    const std::uint8_t choice[3] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                                    static_cast<std::uint8_t>(crc >> 16)};
    if ((crc >> 24 & 1) != 0) {
        check_see_through_and_frames(image, conversion, choice);
    }
    if ((crc >> 25 & 1) != 0) {
        check_nearest(image, conversion);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    if (size % 2 == 0) {
        make_checksums_right(file);
    }
    FileImage image;
    if (load_bytes(file.data(), file.size(), image) != LoadStatus::loaded) {
        return 0;
    }
    Seen seen;
    const PngProblem header = read_png_header(image, seen.header);
    const PngProblem colours = read_png_colours(image, seen.colours);
    // A header that fails fails the later steps the same way.
    if (header != PngProblem::none && colours != header) {
        __builtin_trap();
    }
    if (header != PngProblem::none || colours != PngProblem::none) {
        return 0;
    }
    if (seen.header.colour_type == png_palette && seen.colours.palette_count == 0) {
        __builtin_trap();
    }
    // The program decodes only a picture that fits.
    if (!picture_fits(seen.header.width, seen.header.height)) {
        return 0;
    }
    const PngProblem pixels = decode_png_rows(image, PngRowSink{check_row, &seen});
    if (pixels == PngProblem::none && seen.rows != seen.header.height) {
        __builtin_trap();
    }
    if (pixels == PngProblem::too_large) {
        __builtin_trap();
    }
    check_conversion(image, pixels == PngProblem::none && seen.header.width % 8 == 0);
    return 0;
}
