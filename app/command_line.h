#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "arguments.h"
#include "see_through.h"

// The converter's command line:
//
//   quadrelle [OPTION]... FILE [MODE]
//
// Options come before FILE, as arguments.h reads them; the first other
// argument is FILE and the next one MODE, whatever they look like, and any
// further ones are ignored. A short option takes no attached value: its
// value is the next argument.

struct Options {
    std::optional<std::string> output;  // -o, --output: the sprite's path
    bool quiet = false;                 // -q, --quiet
    bool strict = false;                // --strict
    bool nearest = false;               // --nearest: colours by distance, not by levels
    bool help = false;                  // -h, --help
    bool version = false;               // --version
    std::optional<FramePixels> frames;  // -f, --frames WxH
    // -t, --transparent: a palette index in decimal, #RRGGBB, or alpha.
    std::optional<SeeThroughColor> see_through;
    std::string see_through_text;  // as given
    bool interleave = false;       // --interleave: the mask inside the sprite file
    unsigned shifts = 1;           // --shifts N: copies of each frame, 2, 4 or 8 (1: none)
    bool dedup = false;            // --dedup: each distinct stored frame once
    bool screen = false;           // --screen: a whole screen, not a sprite
    bool asm_listing = false;      // --asm
    bool depfile = false;          // --depfile: a make-style dependency file beside the sprite (.d)
    bool c_listing = false;        // --c
    bool zx0 = false;              // --zx0: each file packed whole
    bool zx0_frames = false;       // --zx0-frames: each stored frame packed on its own
    std::string incbin_dir;        // --incbin-dir DIR: the include's INCBINs name DIR/FILE ("" for none)
    std::string prefix;            // -p, --prefix NAME: the listings' names start NAME_ ("" for the file's)
};

struct CommandLine {
    Options options;
    const char* file = nullptr;
    const char* mode = nullptr;
    std::string error;  // what was wrong, "" for a command line understood
};

CommandLine parse_command_line(int argc, const char* const argv[]);

// The options' lines of the help text.
std::string option_help();
