#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "file_image.h"
#include "png_colour_types.h"
#include "png_problem.h"
#include "png_row_sink.h"

// Reading a PNG file held in memory, with libspng. A PNG file is the
// signature, then chunks, each
//
//   length (4 bytes, big-endian) | type (4 letters) | data (length bytes) | CRC-32 of type and data
//
// IHDR first (below), PLTE for a palette picture (3 bytes an entry, at
// most 256), tRNS (the see-through entries or colour), one or more IDAT
// (together one zlib stream of filtered rows), IEND last. A chunk whose
// type starts with a capital letter is critical: a reader that does not
// know it must stop.
//
// Three steps, each on its own and each checking the file for itself, as
// the report prints them: the header, the palette and tRNS, the pixels.

// The 8 bytes every PNG file starts with: 89 'P' 'N' 'G' CR LF 1A LF.
inline constexpr std::array<std::uint8_t, 8> png_signature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool has_png_signature(const FileImage& file);

// IHDR, the first chunk: 13 bytes of data.
//   offset 0  width        4 bytes, 1 to 2^31 - 1
//   offset 4  height       4 bytes, 1 to 2^31 - 1
//   offset 8  bit depth    1 byte: 1, 2, 4, 8 (grey, palette), 16 (not palette)
//   offset 9  colour type  1 byte: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB and alpha
//   offset 10 compression  1 byte, 0
//   offset 11 filter       1 byte, 0
//   offset 12 interlace    1 byte: 0 none, 1 Adam7
struct PngHeader {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bit_depth = 0;
    std::uint8_t colour_type = 0;
    std::uint8_t interlace = 0;
    std::uint64_t file_length = 0;  // the whole file's, in bytes
};

// The signature and IHDR. A picture larger than this program converts is
// no problem here, up to the 2^31 - 1 of each side that the format allows:
// the header is read as the file gives it (read_png refuses the picture).
// Problems: not_png, damaged_header, out_of_memory.
PngProblem read_png_header(const FileImage& file, PngHeader& header);

// A PLTE entry, with its tRNS alpha: 255 where tRNS gives none.
struct PngPaletteEntry {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

struct PngColours {
    std::uint32_t palette_count = 0;  // PLTE's entries; 0 without PLTE
    std::array<PngPaletteEntry, 256> palette{};
    bool palette_alpha = false;  // a palette picture's tRNS is there (its alphas in `palette`)
    PngKeyColour key;
};

// PLTE and tRNS, from the chunks before the first IDAT (which are all read
// and checked). A PLTE of an RGB picture (a hint for viewers) is given too.
// Problems: those of read_png_header, and cut_short, damaged_data (a palette
// picture without PLTE among them), unknown_critical_chunk,
// chunk_too_large, out_of_memory; too_large for rows longer than libspng
// counts (past 2^32 bytes), past which it reads no chunk.
PngProblem read_png_colours(const FileImage& file, PngColours& colours);

// Decodes the pixels and sends them to `sink`, row 0 first:
// - a palette picture as one byte a pixel, its palette index (an index past
//   the palette's end as it stands: the caller decides what it shows);
// - a grey picture of 1, 2 or 4 bits as its samples, 4 bits each, two a
//   byte, the left pixel in the high nibble (indices of its grey ramp);
//   one of 8 or 16 bits, or of grey and alpha, as 2 bytes a pixel, its grey
//   level of 8 bits and its alpha (grey_lines.h);
// - any other as 4 bytes a pixel, red, green, blue, alpha, with tRNS
//   applied (alpha 0 for the key colour, compared at the file's depth, 255
//   elsewhere without an alpha channel). 16-bit samples give their high
//   byte.
// Rows come from libspng's progressive decoder as it inflates the stream,
// so memory stays at a few rows. An interlaced (Adam7) picture has no even
// row complete before pass 7, which is the odd rows, each whole: the even
// rows are kept as passes 1 to 6 fill them, and each goes on once pass 7
// gives the odd row below it, that odd row after it. They are kept in the
// smallest form that holds them exactly: a palette picture's as the file's
// own packed rows (at most half a byte a pixel of the picture), any other's
// as the numbers of their colours (2 bytes a pixel of those rows, 1 of the
// picture) up to 65,536 colours, and only past that as 4 bytes a pixel
// (2 of the picture).
//
// After the last row, the chunks up to IEND are read and checked too. On a
// problem the rows already sent are to be thrown away. The caller has
// checked the picture's size (read_png does): a side past what a picture
// that fits can have is too_large, before any buffer is sized. Problems:
// those of read_png_colours, and too_large.
PngProblem decode_png_rows(const FileImage& file, PngRowSink sink);

// What the reader keeps of the ancillary chunks it holds in memory (text,
// compressed or not, a colour profile, Exif, suggested palettes, chunks of
// kinds it does not know), the whole rule behind chunk_too_large:
//  - at most largest_png_chunk_count such chunks (libspng's own count,
//    SPNG_MAX_CHUNK_COUNT, which it lets no caller raise);
//  - at most largest_png_chunk_cache bytes of them together, as stored or,
//    where compressed, unpacked;
//  - a compressed one (zTXt, iTXt, iCCP) that unpacks to at most
//    largest_png_unpacked_chunk: libspng unpacks into a buffer that doubles
//    from 8 KiB and must stay within largest_png_chunk, so it ends at half
//    of that.
// A chunk stored plain is bounded by the total alone: a single tEXt of
// 7.9 MiB is kept. A real profile or comment is far smaller; the limits
// keep a file from making the reader hold more than a few MiB for what it
// does not use, or grow a list of texts one by one.
inline constexpr std::size_t largest_png_chunk = std::size_t{4} << 20;
inline constexpr std::size_t largest_png_unpacked_chunk = largest_png_chunk / 2;
inline constexpr std::size_t largest_png_chunk_cache = std::size_t{8} << 20;
inline constexpr std::uint32_t largest_png_chunk_count = 1000;
