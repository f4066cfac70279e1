#pragma once

#include <string>

#include "output_files.h"
#include "path_style.h"

// What keeps a run from writing its files under the names it has, found
// before any of them is written.
enum class PathClash {
    none,
    same_file,       // two paths the run writes name one file
    input,           // a path the run writes names the picture it reads
    listing_string,  // a file name the include would hold cannot stand in its strings
};

struct OutputPathCheck {
    PathClash clash = PathClash::none;
    OutputFile file = OutputFile::sprite;  // the file the run would write at `path`
    std::string path;
    OutputFile other_file = OutputFile::sprite;  // for same_file: the other one it would write
    std::string other;                           // its path, or the input's; "" for listing_string
};

// Checks the paths of `output` that are not "" (the sprite first, then the
// mask, the include and the header): no two may name one file, and none
// the input at `input_path`, whether named with -o or after the input (a
// picture "sun.spr" would give the sprite "sun.spr", and be lost). Two
// paths name one file when their texts are the same but for the case of
// ASCII letters, on every system, which covers files that are not there
// yet: on a case-blind file system (FAT, exFAT, NTFS, APFS by default)
// "OUT.MSK" and "out.msk" are one file, and a set of names that differ only
// in case, written where case counts, loses a file once it is copied onto
// one. Or when the system says so (same_file: links and other spellings
// are seen through). Then, with an
// include, the sprite's and the mask's file names must fit its strings
// (fits_listing_string).
OutputPathCheck check_output_paths(const std::string& input_path, const SpriteOutput& output,
                                   PathStyle style = native_path_style);
