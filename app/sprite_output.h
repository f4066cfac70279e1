#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "command_line.h"
#include "line_file.h"
#include "output_files.h"
#include "sprite_layout.h"

// The layout a mode argument asks for, from its first character: none or
// '0' is per_line, '1' whole_sprite; anything else names no layout, and the
// sprite is its size bytes alone.
std::optional<SpriteLayout> layout_from_mode(const char* mode);

enum class SpriteWrite {
    written,
    no_name,
    cannot_write,
    out_of_memory,
    offsets_too_large,  // a listing's frame table would hold an offset past 65535
};

// A file written packed: its name, its bytes and its packed bytes.
struct PackedFileSize {
    std::string path;
    std::uint64_t bytes = 0, packed = 0;
};

struct SpriteWriteResult {
    SpriteWrite outcome = SpriteWrite::cannot_write;
    std::string target;                // the first file that could not be written
    std::uint64_t largest_offset = 0;  // for offsets_too_large: the frame table's largest offset
    // For cannot_write: a file left new because its old one could not be
    // put back (empty for none), and where that old one is kept.
    std::string left_new;
    std::string old_copy;
    std::vector<PackedFileSize> packed;  // for written: the packed files, sprite first
};

// Writes every file of the output, all or nothing: none replaces a file
// before all are written (replace_files). `sprite` is the sprite file's
// bytes in the output's order (with the mask inside when interleaving),
// `mask` the mask file's, when there is one. The C header is made while it
// is written, a chunk at a time, so it costs the memory of a chunk whatever
// the sprite's size; a failed allocation for the listings is out_of_memory,
// with no file changed. With a listing, a frame table whose offsets would
// pass 65535 is offsets_too_large, and no file is written.
//
// With the output's packing, the sprite (or screen) and mask files are
// written packed (zx0_pack): whole, or each stored frame on its own with the
// frames' streams one after another; the listings give the packed bytes
// (the C header's arrays hold them) and, frame by frame, tables of where
// each frame's stream starts and how long it is. The listing files are
// never packed.
SpriteWriteResult write_sprite_files(const SpriteOutput& output, const ByteBuffer& sprite, const ByteBuffer* mask);

// Whether a run with these options writes a file made from the sprite's
// and the mask's bytes whole: packed files, or a listing that holds the
// bytes (the C header). Without one, the files can be made while they are
// written.
bool needs_whole_files(const Options& options);

// The same as write_sprite_files, for a sprite file (and a mask file) made
// while it is written (line_file.h), a band of lines at a time into one
// buffer of a band's size: for a run whose options need no file whole.
SpriteWriteResult write_made_sprite_files(const SpriteOutput& output, const LineFile& sprite, const LineFile* mask);

// The frames a sprite file of this output holds, and the bytes of one.
std::uint64_t output_frames(const SpriteOutput& output);
std::uint64_t output_frame_bytes(const SpriteOutput& output);
