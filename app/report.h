#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bitmap_header.h"
#include "bitmap_problem.h"
#include "color_census.h"
#include "command_line.h"
#include "convert_file.h"
#include "convert_picture.h"
#include "output_paths.h"
#include "palette_match.h"
#include "sprite_output.h"
#include "strict_palette.h"

// Every text the converter prints, in one place. The stages compute; these
// functions turn what they found into the report, in the report's order.

void print_banner(std::FILE* out);
void print_usage(std::FILE* out);
// The usage with every option, for --help.
void print_help(std::FILE* out);

// Every file name in these texts is shown as shown_name shows it (control
// bytes as \xHH), so that no name can drive the user's terminal.

// "File: PATH" and the messages of loading it.
void print_input(std::FILE* out, const char* path);
std::string cannot_open_text(const char* path);
std::string too_large_text();

// The message for a BMP reader's problem ("" for none). Only the depth
// message needs a value from the header.
std::string problem_text(BitmapProblem problem, const BitmapHeader& header = {});

// The message for a problem of the picture's conversion ("" for none; for
// unreadable, the reader's own). The see-through ones name the colour as
// given, not_a_screen the picture's size, frames_misfit and no_frames the
// picture's and the frames'.
std::string picture_problem_text(PictureProblem problem, const std::string& see_through = "", SpriteSize picture = {},
                                 SpriteSize frame = {});

// The message for a PNG reader's problem ("" for none): the width and the
// size are refused in the words used for a BMP, and no memory is no memory
// whatever the format.
std::string png_problem_text(PngProblem problem);

// The message for whatever stopped a conversion ("" for none): the format,
// the reader's problem, or the picture's.
std::string conversion_problem_text(const Conversion& conversion, const std::string& see_through = "");

// From "BMP header:" to the blank line after the "Active" colours.
void print_header_report(std::FILE* out, const BitmapHeader& header);

// From "PNG header:" to the blank line after the interlace.
void print_png_header_report(std::FILE* out, const PngHeader& header);

// From "PNG Palette:" to the last PLTE entry's line, each entry named by
// the screen colour the reader matched it to (`palette`).
void print_png_palette_section(std::FILE* out, const PngColours& colours, const MatchedPalette& palette);

// One palette line after its "BMP color N[#n] ": "[#B,#G,#R,#X] modifyed to NAME".
void print_palette_entry(std::FILE* out, const MatchedEntry& entry);

// From "BMP Palette:" to the last entry's line.
void print_palette_section(std::FILE* out, const MatchedPalette& palette);

// The colours of a picture whose pixels are colours, from "Colours in the
// picture:" on: at most 256 lines, in the order they first appear, each with
// the screen colour its pixels became (`screens`, in the census's order:
// the conversion's color_screens).
void print_colors_section(std::FILE* out, const ColorCensus& colors, const ScreenColor* screens);

// Everything a conversion found, from "Analizing... " to the decoding
// heading and the colours section, or to where its problem stopped it, each
// colour named as the conversion matched it. The problem's own message
// (conversion_problem_text) is a failure's message: print_failure prints it.
void print_conversion_report(std::FILE* out, const Conversion& conversion);

// One line for each palette index that pixels use and that is not exactly
// a screen colour.
std::string off_screen_text(const std::vector<OffScreenIndex>& indices);

// One line for each colour that pixels use and that is not exactly a screen
// colour, in the order of first appearance, at most 256, then how many
// more; "" when every colour is one. Each names the screen colour its
// pixels became (`screens`, as for print_colors_section).
std::string off_screen_colors_text(const ColorCensus& colors, const ScreenColor* screens);

// The writer's success lines, the frames, the files beside the sprite, and
// its failure message.
void print_sprite_written(std::FILE* out);
// In place of the sprite's success lines, for a whole screen.
void print_screen_written(std::FILE* out);
void print_frames(std::FILE* out, std::uint64_t frames, FramePixels frame);
// After the frames' line (or where it stands with -f): the shifted copies of
// each frame and the stored frame's size, with shifts; the frames stored of
// all frames and copies, when repeats were dropped (`dedup`).
void print_stored_frames(std::FILE* out, const SpriteShape& shape, std::uint64_t stored_frames, bool dedup);
void print_written_files(std::FILE* out, const SpriteOutput& output);
// After them, a line for each packed file: "Packed: NAME, N bytes to M bytes".
void print_packed_files(std::FILE* out, const std::vector<PackedFileSize>& packed);
// With `screen`, the file is named a screen where it would be a sprite.
std::string sprite_write_failure_text(const SpriteWriteResult& result, const char* input_path, bool screen = false);
// Why no file was written under the names the run has ("" for none): one
// line.
std::string output_paths_text(const OutputPathCheck& check, bool screen = false);

// Where a run's failure message goes: on `out` as the report's last text,
// as it stands; or, quiet, on `err`, each of its lines as
// "quadrelle: FILE: LINE" with a line end.
struct FailureStream {
    std::FILE* out;
    std::FILE* err;
    bool quiet;
    const char* file;
};
void print_failure(const FailureStream& stream, const std::string& message);
