#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "png_reader.h"

// Small PNG files built byte by byte (zlib for the stream, its CRC-32 for
// the chunks), and a whole file read through the three steps of the reader.

struct PngChunk {
    std::string type;  // 4 letters
    Bytes data;
};

// One chunk as the file stores it: length, type, data, CRC.
Bytes png_chunk(const PngChunk& chunk);

// IHDR's 13 bytes.
Bytes ihdr_data(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour_type,
                std::uint8_t interlace = 0);

// zlib's stream of `raw` (rows, each with its filter byte first).
Bytes deflated(const Bytes& raw);

// The signature, IHDR, `before` (PLTE, tRNS...), one IDAT of `raw` deflated,
// `after`, IEND.
Bytes make_png(const Bytes& ihdr, const std::vector<PngChunk>& before, const Bytes& raw,
               const std::vector<PngChunk>& after = {});

// Raw rows of filter type 0: each row of `row_bytes` from `rows`.
Bytes unfiltered(const Bytes& rows, std::size_t row_bytes);

// The same pixels (`width` x `height`, `pixel_bytes` each, rows one after
// another) as the raw rows of an Adam7 picture: its seven passes in turn,
// each a smaller picture of filter type 0 rows, the empty ones left out.
Bytes adam7_unfiltered(const Bytes& pixels, std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes);

struct DecodedPng {
    PngProblem problem = PngProblem::none;  // the first step's that failed
    PngHeader header;
    PngColours colours;
    std::vector<Bytes> rows;        // as the sink got them; grey levels and alphas as red, green, blue and alpha
    std::vector<std::uint64_t> ys;  // the row numbers, in the order sent
};

// Header, colours, then pixels, as far as they go.
DecodedPng decode_png(const Bytes& file);
