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
std::string c_listing(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask);
