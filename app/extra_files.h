#pragma once

#include <array>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "command_line.h"
#include "output_files.h"
#include "sprite_listing.h"

// The files a run writes beside the sprite, one row each, in the order they
// are named, checked, written and reported. A new listing is a new row.
struct ExtraFile {
    OutputFile file;
    const char* role;       // as a message names it: "the include hero.inc"
    const char* extension;  // of its name, beside the sprite (companion_name)
    // Whether a run writes it, from its options and whether its conversion
    // made a mask.
    bool (*asked)(const Options& options, bool has_mask);
    std::string SpriteOutput::*path;  // its name in the output, "" when not written
    const char* written;              // the report's line about it, before the name
    // A listing's text, from the facts and the files' bytes; null for the
    // mask file, which is the mask's bytes as they are.
    ListingText (*text)(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite,
                        const std::vector<ByteSpan>& mask);
    bool frame_table;  // it holds the frame table, whose offsets are 16-bit words
    bool reads_bytes;  // its text is made from the files' bytes (the C header's arrays)
};

extern const std::array<ExtraFile, 4> extra_files;

// The row of a file beside the sprite (not OutputFile::sprite).
const ExtraFile& extra_file(OutputFile file);

// Names each extra file the options ask for beside the output's sprite,
// which must have a name.
void name_extra_files(SpriteOutput& output, const Options& options, bool has_mask);
