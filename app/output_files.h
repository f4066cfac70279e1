#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sprite_file.h"

// The records of a run's files, which the table of the files beside the
// sprite (extra_files.h), the check of their paths (output_paths.h) and
// their writer (sprite_output.h) all take.

// The files a run writes, in the order they are checked.
enum class OutputFile { sprite, mask, include, header, depfile };

// How the run's files are packed (--zx0, --zx0-frames): not at all, each
// file whole as one ZX0 stream, or each stored frame of the sprite and mask
// files as a stream of its own, the streams one after another.
enum class Packing { none, whole, frames };

// What a run writes, and where ("" for a file it does not write).
struct SpriteOutput {
    std::string sprite;  // "" when no name could be formed
    std::string mask;
    std::string asm_listing;
    std::string c_listing;
    std::string depfile;     // the make-style dependency file (--depfile)
    std::string input;       // the picture the files are made from, as named
    std::string incbin_dir;  // the folder the include's INCBINs name the files in, "" for none
    std::string prefix;      // the listings' names start with it, "" for one from the sprite's file name
    bool screen = false;     // the sprite is a whole screen (screen_file.h), and the listings say so
    Packing packing = Packing::none;

    // The files' order: the picture, its frames (the picture itself without
    // frames), the layout, the mask inside, the shifted copies.
    SpriteShape shape;
    // Which stored frame each frame and copy is (the conversion's
    // stored_of; null or empty when each is stored in its own place), and
    // how many frames the files hold.
    const std::vector<std::uint32_t>* stored_of = nullptr;
    std::uint64_t stored_frames = 0;
};
