#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "arguments.h"
#include "sprite_layout.h"

// The previewer's command line:
//
//   quadrelle-preview [OPTION]... SPRITE
//
// Read as arguments.h says, with options before SPRITE or after it. A short
// option's value may be attached (-s4, -ofile) or the next argument.

// The largest enlargement, -s.
inline constexpr unsigned largest_scale = 64;
// The largest side of a frame (-f), and of a row of frames (--columns).
inline constexpr std::uint32_t largest_frame_side = 1u << 20;

struct PreviewOptions {
    SpriteLayout layout = SpriteLayout::per_line;  // -m 0|1
    bool layout_given = false;                     // -m was given
    std::optional<std::string> output;             // -o: the picture's path, "-" for standard output
    unsigned scale = 1;                            // -s
    std::optional<FramePixels> frame;              // -f WxH
    std::uint32_t columns = 0;                     // --columns, with -f or --shifts; 0: the default row
    unsigned shifts = 1;                           // --shifts: each frame stored 1, or 2, 4 or 8 times
    std::optional<std::string> mask;               // --mask: the mask file
    std::optional<std::string> table;              // --table: the listing whose frame table places the frames
    bool interleave = false;                       // --interleave: the mask inside the sprite file
    bool screen = false;                           // --screen: a whole screen (quadrelle --screen)
    bool help = false;                             // -h, --help
    bool version = false;                          // --version
};

struct PreviewCommandLine {
    PreviewOptions options;
    const char* sprite = nullptr;
    std::string error;  // what was wrong, "" for a command line understood
};

PreviewCommandLine parse_preview_command_line(int argc, const char* const argv[]);

// The help text, from the usage line to the last option's.
std::string preview_help();
