#pragma once

#include <cstdio>
#include <string>

#include "bitmap_checks.h"
#include "bitmap_header.h"
#include "convert_bitmap.h"
#include "palette_match.h"
#include "sprite_output.h"

// Every text the converter prints, in one place. The stages compute; these
// functions turn what they found into the report, in the report's order.

void print_banner(std::FILE* out);
void print_usage(std::FILE* out);

// "File: PATH" and the messages of loading it.
void print_input(std::FILE* out, const char* path);
void print_cannot_open(std::FILE* out, const char* path);
void print_too_large(std::FILE* out);

// The message for a problem ("" for none). Only the depth message needs a
// value from the header.
std::string problem_text(BitmapProblem problem, const BitmapHeader& header = {});

// From "BMP header:" to the blank line after the "Active" colours.
void print_header_report(std::FILE* out, const BitmapHeader& header);

// One palette line after its "BMP color N[#n] ": "[#B,#G,#R,#X] modifyed to NAME".
void print_palette_entry(std::FILE* out, const MatchedEntry& entry);

// From "BMP Palette:" to the last entry's line.
void print_palette_section(std::FILE* out, const MatchedPalette& palette);

// Everything a conversion found, from "Analizing... " to its problem's
// message or the decoding heading.
void print_conversion_report(std::FILE* out, const Conversion& conversion);

// The writer's success lines or its failure message.
void print_sprite_write(std::FILE* out, const SpriteWriteResult& result, const char* input_path);
