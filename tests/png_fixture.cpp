/*
 * Builds PNG files in memory and reads them back through the reader's steps. Raw rows, each led by
 * a filter byte, come from unfiltered or adam7_unfiltered; make_png deflates them and wraps them
 * in chunks. On the way back decode_png runs header, colours and rows in that order, stopping at
 * the first problem. The reader hands each row to collect_row, which reaches the result through
 * the Collected passed as its context.
 */
#include "png_fixture.h"

#include <algorithm>

#include <zlib.h>

namespace {

// Appends the highest byte first, as PNG stores its numbers: 16 becomes 00 00 00 10. The shift is
// signed so that the loop can end below zero.
void put_u32_big_endian(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The rows as the sink got them, grey ones as red, green, blue and alpha.
struct Collected {
    DecodedPng* png;
    // Used for rows kept as sent; grey rows are measured by the header's width instead.
    std::size_t row_bytes;
    enum { as_sent, levels_and_alphas, samples_of_4_bits } grey;
};

// Needs the header and colours already filled in, as grey rows are expanded by them. ys and rows
// grow together, so ys[i] is the row number of rows[i], in order of arrival.
void collect_row(void* context, std::uint64_t y, const std::uint8_t* row) {
    auto* c = static_cast<Collected*>(context);
    c->png->ys.push_back(y);
    if (c->grey == Collected::as_sent) {
        c->png->rows.emplace_back(row, row + c->row_bytes);
        return;
    }
    Bytes& rgba = c->png->rows.emplace_back();
    const PngHeader& header = c->png->header;
    const PngKeyColour& key = c->png->colours.key;
    for (std::uint32_t x = 0; x < header.width; ++x) {
        if (c->grey == Collected::levels_and_alphas) {
            // A level and an alpha a pixel: 80 7F becomes 80 80 80 7F.
            rgba.insert(rgba.end(), {row[2 * x], row[2 * x], row[2 * x], row[2 * x + 1]});
            continue;
        }
        // The sample indexes the ramp: v * 255 / (2^n - 1), alpha 0 at tRNS's grey.
        const unsigned v = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        // At 2 bits a sample of 2 gives 2 * 255 / 3 = 170. The key is compared with the sample and
        // not with this level, so at 4 bits a key of 5 matches sample 5, whose level is 85.
        const auto level = static_cast<std::uint8_t>(v * 255 / ((1u << header.bit_depth) - 1));
        rgba.insert(rgba.end(),
                    {level, level, level, key.present && key.grey == v ? std::uint8_t{0} : std::uint8_t{255}});
    }
}
}  // namespace

Bytes png_chunk(const PngChunk& chunk) {
    const std::size_t length = chunk.data.size();
    // The 12 bytes are the length, the type and the CRC, 4 each, around the data.
    Bytes bytes(12 + length);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        // at() throws if the type has fewer than 4 letters.
        bytes[4 + i] = static_cast<std::uint8_t>(chunk.type.at(i));
    }
    std::copy(chunk.data.begin(), chunk.data.end(), bytes.begin() + 8);
    // The CRC covers the type and the data but not the length, hence the start at byte 4.
    const auto crc = static_cast<std::uint32_t>(crc32(0, bytes.data() + 4, static_cast<uInt>(4 + length)));
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return bytes;
}

Bytes ihdr_data(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour_type,
                std::uint8_t interlace) {
    Bytes data;
    put_u32_big_endian(data, width);
    put_u32_big_endian(data, height);
    // The two zeros are the compression and filter methods, the one value PNG defines for each.
    data.insert(data.end(), {depth, colour_type, 0, 0, interlace});
    return data;
}

Bytes deflated(const Bytes& raw) {
    // An upper bound to size the buffer by; compress2 then sets length to the bytes written, and
    // the resize drops the rest.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(length);
    compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(length);
    return out;
}

Bytes make_png(const Bytes& ihdr, const std::vector<PngChunk>& before, const Bytes& raw,
               const std::vector<PngChunk>& after) {
    Bytes file(png_signature.begin(), png_signature.end());
    const auto add = [&](const PngChunk& chunk) {
        const Bytes bytes = png_chunk(chunk);
        file.insert(file.end(), bytes.begin(), bytes.end());
    };
    add({"IHDR", ihdr});
    for (const PngChunk& chunk : before) {
        add(chunk);
    }
    add({"IDAT", deflated(raw)});
    for (const PngChunk& chunk : after) {
        add(chunk);
    }
    add({"IEND", {}});
    return file;
}

// row_bytes must not be 0, or the loop would never advance, and rows must hold a whole number of
// rows. Six bytes in rows of 3 give 8 bytes out.
Bytes unfiltered(const Bytes& rows, std::size_t row_bytes) {
    Bytes raw;
    for (std::size_t at = 0; at < rows.size(); at += row_bytes) {
        raw.push_back(0);
        raw.insert(raw.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                   rows.begin() + static_cast<std::ptrdiff_t>(at + row_bytes));
    }
    return raw;
}

Bytes adam7_unfiltered(const Bytes& pixels, std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes) {
    // Each pass: its first column and row, and the steps between them.
    const std::uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes raw;
    for (const auto& [x0, y0, dx, dy] : passes) {
        // Without this, a picture 4 pixels wide would get filter bytes for the second pass, which
        // starts at column 4 and has no pixels.
        if (x0 >= width || y0 >= height) {
            continue;
        }
        for (std::uint32_t y = y0; y < height; y += dy) {
            raw.push_back(0);
            for (std::uint32_t x = x0; x < width; x += dx) {
                // Widened before multiplying, so the offset isn't computed in 32 bits.
                const auto at =
                    pixels.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * width + x) * pixel_bytes);
                raw.insert(raw.end(), at, at + static_cast<std::ptrdiff_t>(pixel_bytes));
            }
        }
    }
    return raw;
}

DecodedPng decode_png(const Bytes& file) {
    DecodedPng png;
    const FileImage image = image_of(file);
    png.problem = read_png_header(image, png.header);
    if (png.problem == PngProblem::none) {
        png.problem = read_png_colours(image, png.colours);
    }
    if (png.problem == PngProblem::none) {
        const std::uint8_t type = png.header.colour_type;
        const bool grey = type == png_grey || type == png_grey_alpha;
        // Palette rows arrive as one byte a pixel, other colours as four. Grey of 8 or 16 bits, or
        // with an alpha channel, arrives as level and alpha pairs, and shallower grey as two
        // samples a byte, even at 1 or 2 bits.
        Collected collected{&png, type == png_palette ? png.header.width : png.header.width * 4ull,
                            !grey                                                 ? Collected::as_sent
                            : png.header.bit_depth >= 8 || type == png_grey_alpha ? Collected::levels_and_alphas
                                                                                  : Collected::samples_of_4_bits};
        // Rows sent before a failure stay in the result beside the problem.
        png.problem = decode_png_rows(image, PngRowSink{collect_row, &collected});
    }
    return png;
}
