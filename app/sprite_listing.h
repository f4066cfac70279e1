#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_buffer.h"

// What a program that includes a sprite needs to know of it. Every name of
// a listing is the prefix and one of these: prefix_WIDTH ...
struct SpriteFacts {
    std::string prefix;
    std::uint64_t width = 0, height = 0;  // one frame's pixels
    std::uint64_t frames = 0;
    std::uint64_t line_bytes = 0;   // a frame's picture bytes of one line in one block
    std::uint64_t block_bytes = 0;  // a frame's picture bytes in one block
    std::uint64_t frame_bytes = 0;  // one frame in the file: size bytes and mask bytes included
    std::uint64_t bytes = 0;        // the whole sprite file
    std::string sprite_file;        // the file names alone, for a listing beside them
    std::string mask_file;          // "" without a mask file
    std::string incbin_dir;         // the folder an INCBIN names them in: "" for the names alone
};

// Whether `text` can stand between the quotes of an assembler's string and
// in a ';' comment line: pasmo's and z80asm's strings have no escapes, so
// it holds no '"', no '\\', and no control character (below 0x20, or 0x7F).
bool fits_listing_string(std::string_view text);

// An include file for Z80 assemblers (pasmo, z80asm): "NAME: EQU value" for
// each fact, then the labels prefix_SPRITE and prefix_MASK, each followed by
// the INCBIN of its file ("DIR/NAME" with an incbin_dir). The file names
// and the folder must fit a listing string (fits_listing_string).
std::string asm_listing(const SpriteFacts& facts);

// A C header (C99, and sdcc for the Z80): an include guard (header_guard of
// the sprite's file), a #define for each fact, and the files' bytes as
// static const unsigned char arrays prefix_SPRITE[prefix_BYTES] and
// prefix_MASK[prefix_BYTES]. The file names appear only inside a comment.
//
// Its text is 6 characters for each byte of the files, so it is made a chunk
// at a time as it is written (fill_c_listing): the parts between the arrays
// are held as text, the arrays as the bytes they show, and one line of
// elements at most waits for the next chunk.
struct CListingPart {
    std::string text;             // a text as it stands, or
    std::vector<ByteSpan> bytes;  // bytes as an array's elements, 16 to a line
    std::uint64_t byte_count = 0;
    bool is_bytes = false;
};

// The longest line of an array: the indent and 16 elements of "0xHH, ".
inline constexpr std::size_t c_listing_line_most = 4 + 16 * 6;

struct CListingText {
    std::vector<CListingPart> parts;
    // How far the text is given: the part, the characters of a text or the
    // bytes of an array shown, and the next byte's place among the spans.
    std::size_t part = 0;
    std::uint64_t at = 0;
    std::size_t span = 0, in_span = 0;
    // The line of elements made but not yet all given.
    std::uint8_t line[c_listing_line_most] = {};
    std::size_t line_at = 0, line_size = 0;
};

// The header's text, ready to be made from its start. The spans must live
// while it is made.
CListingText c_listing_text(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite,
                            const std::vector<ByteSpan>& mask);

// A ContentProducer's fill for a CListingText: the next at most `capacity`
// characters of the header, 0 at its end. It never fails.
std::size_t fill_c_listing(void* text, std::uint8_t* buffer, std::size_t capacity);

// The whole header as one text, made `chunk_bytes` at a time.
std::string c_listing(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask,
                      std::size_t chunk_bytes = 64 * 1024);
