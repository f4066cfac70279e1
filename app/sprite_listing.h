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
    std::uint64_t width = 0, height = 0;  // one stored frame's pixels (with shifts, 8 wider than drawn)
    std::uint64_t frame_width = 0;        // the frame's width as drawn, cut from the picture
    std::uint64_t frames = 0;
    std::uint64_t line_bytes = 0;    // a frame's picture bytes of one line in one block
    std::uint64_t block_bytes = 0;   // a frame's picture bytes in one block
    std::uint64_t frame_bytes = 0;   // one frame in the file: size bytes and mask bytes included
    std::uint64_t bytes = 0;         // the whole sprite file
    std::uint64_t header_bytes = 2;  // the size bytes at the start of every stored frame
    std::uint64_t layout = 0;        // 0 line by line, 1 block by block, 2 none
    std::uint64_t interleaved = 0;   // 1 with the mask's bytes inside the sprite's
    std::uint64_t shifts = 1;        // the copies of each frame
    std::uint64_t stored = 0;        // the frames in the file
    // The frame table, one offset for each frame and copy (frame f copy s
    // at f x shifts + s): the stored frame it is, times frame_bytes. Copy c
    // is stored frame (*stored_of)[c], or c itself when there is no such
    // table (null or empty).
    const std::vector<std::uint32_t>* stored_of = nullptr;
    std::string sprite_file;  // the file names alone, for a listing beside them
    std::string mask_file;    // "" without a mask file
    std::string incbin_dir;   // the folder an INCBIN names them in: "" for the names alone
    // For the dependency file: the paths of the files the run writes but
    // it, and of the picture they are made from, as named.
    std::vector<std::string> targets;
    std::string input;
    // A whole screen (screen_file.h): its listings name block_bytes, bytes
    // and the four blocks' addresses, then its file; nothing of frames.
    bool screen = false;
    // Packed files (--zx0, --zx0-frames): the packed sprite (or screen)
    // file's bytes and the packed mask file's, 0 for a file not packed.
    std::uint64_t packed_bytes = 0, packed_mask = 0;
    // Frame by frame: where each stored frame's stream starts in the packed
    // sprite file and in the packed mask file, and after the last one the
    // file's end; empty when the files are not packed frame by frame. The
    // frame table's offsets are then these starts, and the listings add
    // each table entry's packed size, and the mask's own table and sizes.
    std::vector<std::uint64_t> packed_starts, mask_starts;
};

// The frame table's entries, and the offset in the files of entry `copy`
// (in the packed sprite file, with packed frames).
std::uint64_t frame_table_size(const SpriteFacts& facts);
std::uint64_t frame_offset(const SpriteFacts& facts, std::uint64_t copy);

// The largest offset a listing's frame table may hold: its entries are
// 16-bit words, as a Z80 address is.
inline constexpr std::uint64_t frame_offset_most = 65535;
std::uint64_t largest_frame_offset(const SpriteFacts& facts);

// Whether `text` can stand between the quotes of an assembler's string and
// in a ';' comment line: pasmo's and z80asm's strings have no escapes, so
// it holds no '"', no '\\', and no control character (below 0x20, or 0x7F).
bool fits_listing_string(std::string_view text);

// A listing's text is made a chunk at a time as it is written
// (fill_listing): a C header shows 6 characters for each byte of the files,
// and a frame table of many repeated frames can be longer than the files.
// The parts between the arrays and tables are held as text, an array as the
// bytes it shows, a table as the facts it is computed from; one line of
// elements at most waits for the next chunk.
enum class ListingPartKind { text, bytes, offsets };

struct ListingPart {
    ListingPartKind kind = ListingPartKind::text;
    std::string text;                // a text as it stands
    std::vector<ByteSpan> bytes;     // bytes as an array's elements, 16 to a line
    std::uint64_t count = 0;         // the bytes, or the frame table's offsets, 8 to a line
    const char* line_head = "";      // before each line of offsets
    bool comma_at_line_end = false;  // between lines of offsets: C's, not an assembler's
    // What the offsets are computed from, as in SpriteFacts; the table
    // must live while the listing is made.
    const std::vector<std::uint32_t>* stored_of = nullptr;
    std::uint64_t frame_bytes = 0;
    // With packed frames: each stored frame's start and the file's end;
    // the table gives the starts, or with `sizes` the streams' lengths.
    std::vector<std::uint64_t> starts;
    bool sizes = false;
};

// The longest line of an array: the indent and 16 elements of "0xHH, ".
inline constexpr std::size_t c_listing_line_most = 4 + 16 * 6;
// The longest line of a listing: a frame table's, "    DW " and 8 offsets
// of as many as 20 digits, each with ", " (offsets past 65535 are refused
// before a run writes a listing, but the line has room for any).
inline constexpr std::size_t listing_line_most = 7 + 8 * 22;

struct ListingText {
    std::vector<ListingPart> parts;
    // How far the text is given: the part, the characters of a text or the
    // elements of an array or a table shown, and the next byte's place
    // among the spans.
    std::size_t part = 0;
    std::uint64_t at = 0;
    std::size_t span = 0, in_span = 0;
    // The line of elements made but not yet all given.
    std::uint8_t line[listing_line_most] = {};
    std::size_t line_at = 0, line_size = 0;
};

// A ContentProducer's fill for a ListingText: the next at most `capacity`
// characters of the listing, 0 at its end. It never fails.
std::size_t fill_listing(void* text, std::uint8_t* buffer, std::size_t capacity);

// The whole of a listing's text, made `chunk_bytes` at a time.
std::string whole_text(ListingText text, std::size_t chunk_bytes);

// An include file for Z80 assemblers (pasmo, z80asm): "NAME: EQU value" for
// each fact (packed files add prefix_PACKED_BYTES, and prefix_PACKED_MASK
// with a mask file), the label prefix_FRAME_TABLE and its "DW" lines, 8
// offsets a line (packed frames add the tables prefix_PACKED_SIZES, and with
// a mask file prefix_MASK_TABLE and prefix_MASK_SIZES), then the labels
// prefix_SPRITE and prefix_MASK, each followed by the
// INCBIN of its file ("DIR/NAME" with an incbin_dir). The file names and the
// folder must fit a listing string (fits_listing_string). The facts'
// stored_of must live while it is made.
ListingText asm_listing_text(const SpriteFacts& facts);

// With the facts of a screen: "NAME: EQU value" for prefix_BLOCK_BYTES,
// prefix_BYTES and prefix_ADDRESS_0 to prefix_ADDRESS_3 (the addresses of
// the file's blocks in its order, in hexadecimal as 0C000h), then the label
// prefix_SCREEN and the INCBIN of its file.
//
// The whole include as one text.
std::string asm_listing(const SpriteFacts& facts);

// A C header (C99, and sdcc for the Z80): an include guard (header_guard of
// the sprite's file), a #define for each fact, the frame table as
// static const unsigned short prefix_FRAME_OFFSET[prefix_FRAMES *
// prefix_SHIFTS], and the files' bytes as static const unsigned char arrays
// prefix_SPRITE[prefix_BYTES] and prefix_MASK[prefix_BYTES]. Packed files
// add the #defines of the include, the arrays are [prefix_PACKED_BYTES] and
// [prefix_PACKED_MASK], and packed frames add the tables prefix_PACKED_SIZES,
// prefix_MASK_OFFSET and prefix_MASK_SIZES. The file names
// appear only inside a comment. The spans and the facts' stored_of must
// live while it is made. With the facts of a screen: the guard, a #define
// for each of the screen's facts (the addresses as 0xC000), and the file's
// bytes as static const unsigned char prefix_SCREEN[prefix_BYTES].
ListingText c_listing_text(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite,
                           const std::vector<ByteSpan>& mask);

// The whole header as one text, made `chunk_bytes` at a time.
std::string c_listing(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask,
                      std::size_t chunk_bytes = 64 * 1024);
