/*
 * Words the converter's report and its error messages. The print_ functions write finished
 * sections to the stream they are given, while the _text functions return a string and leave it to
 * the caller where it goes; those that take an outcome return an empty string when nothing went
 * wrong. For a conversion, print_conversion_report shows as much as the reader got through, and
 * conversion_problem_text then says what stopped it. print_failure puts such a string out, either
 * as it stands or as prefixed lines. Nothing is remembered between calls.
 */
#include "report.h"

#include "command_line.h"
#include "extra_files.h"
#include "name_text.h"
#include "picture_limits.h"
#include "screen_file.h"
#include "version.h"

namespace {

// Carries its own newline and goes under the headings of the BMP and the PNG sections alike.
const char* const rule_33 = "---------------------------------\n";

// One text for running out of memory in the BMP reader, the PNG reader and the picture stage, so
// the user sees the same words wherever it happens.
const char* const out_of_memory_text = "Error: not enough memory!\n";

// Lines of the colours section and of --strict on colours, at most.
constexpr std::uint64_t most_color_lines = 256;

// The two layouts, after the usage line and before a blank line, in the
// usage and in the help.
const char* const mode_lines =
    "mode 0 (default) per one line: 1st line #c000,#4000,#e000,#6000, 2nd line #c000,... \n"
    "     1 whole sprite: 1st #c000, 2nd #4000...\n"
    "\n";

// A SpriteSize counts a line in bytes of 8 pixels, so widths are multiplied by 8 to be shown:
// line_bytes 2 and height 16 print as 16x16. The buffer has room for the longest numbers, 20
// digits for each side of the picture and 10 for each side of the frame.
std::string no_frames_text(SpriteSize picture, SpriteSize frame) {
    char text[160];
    std::snprintf(text, sizeof text, "Sorry! A %llux%llu picture holds no %ux%u frame!\n",
                  static_cast<unsigned long long>(8 * picture.line_bytes),
                  static_cast<unsigned long long>(picture.height), static_cast<unsigned>(8 * frame.line_bytes),
                  static_cast<unsigned>(frame.height));
    return text;
}

// Takes its sizes as no_frames_text does: a picture of 5 bytes by 16 lines and a frame of 2 bytes
// by 16 lines read "A 40x16 picture is not a whole number of 16x16 frames".
std::string frames_misfit_text(SpriteSize picture, SpriteSize frame) {
    char text[160];
    std::snprintf(text, sizeof text, "Sorry! A %llux%llu picture is not a whole number of %ux%u frames!\n",
                  static_cast<unsigned long long>(8 * picture.line_bytes),
                  static_cast<unsigned long long>(picture.height), static_cast<unsigned>(8 * frame.line_bytes),
                  static_cast<unsigned>(frame.height));
    return text;
}

// Every field is reported as a signed 32-bit value, however it is stored.
int as_signed(std::uint32_t value) { return static_cast<int>(static_cast<std::int32_t>(value)); }

}  // namespace

// Starts with a newline and ends with an empty line, which sets the banner apart from what is
// printed around it.
void print_banner(std::FILE* out) {
    std::fprintf(out, "\nQuadrelle (Pentagon 1024 SL) convertor Utility v %s\n", quadrelle_version);
    std::fprintf(out, "----------------------------------\n");
    std::fprintf(out, "written by corvalt^lanternjaw crew\n");
    std::fprintf(out, "quadrelle@example.org | https://quadrelle.example.org/\n\n");
}

// The short form: it names the file and the mode but none of the options, which print_help lists.
void print_usage(std::FILE* out) {
    std::fprintf(out, "Usage: quadrelle.exe filename [mode]\n");
    std::fputs(mode_lines, out);
}

void print_help(std::FILE* out) {
    std::fprintf(out, "Usage: quadrelle [OPTION]... FILE [MODE]\n");
    std::fputs(mode_lines, out);
    // Written with fputs because the text is not a format: a percent sign in an option's help
    // comes out unchanged.
    std::fputs(option_help().c_str(), out);
}

void print_input(std::FILE* out, const char* path) { std::fprintf(out, "File: %s\n", shown_name(path).c_str()); }

// Has no newline at its end, unlike most messages here, so a caller that prints more after it must
// end the line itself. print_failure copes with both kinds in its quiet form.
std::string cannot_open_text(const char* path) { return "Error opening file: " + shown_name(path); }

std::string too_large_text() {
    // The limit is printed from the constant, in bytes, so the message follows a change of it.
    return "Sorry! The file is larger than any picture this program converts (" + std::to_string(largest_input_bytes) +
           " bytes)!\n";
}

// The header is read only for unsupported_depth, to show the depth that was found. For every other
// problem a default BitmapHeader will do, and several callers rely on that by leaving the argument
// out or passing an empty one.
std::string problem_text(BitmapProblem problem, const BitmapHeader& header) {
    switch (problem) {
    case BitmapProblem::none:
        return "";
    case BitmapProblem::not_a_bitmap:
        return "Wrong file format!...";
    case BitmapProblem::truncated_headers:
        return "Error: the file is truncated, its headers are incomplete!\n";
    case BitmapProblem::unsupported_info_header:
        return "Sorry! Info headers shorter than 40 bytes (OS/2 bitmaps) not supported!\n";
    case BitmapProblem::truncated_palette:
        return "Error: the file is truncated, the palette runs past its end!\n";
    case BitmapProblem::compressed:
        return "Sorry! Compressed data not supporded yet!...";
    case BitmapProblem::unsupported_depth: {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Sorry! Only 1-, 4-, 8-, 16-, 24- and 32-bit bitmaps can be converted, this one has %d bits per "
                      "pixel!\n",
                      static_cast<int>(header.bits_per_pixel));
        return text;
    }
    case BitmapProblem::unsupported_width:
        return "Sorry! The width must be a positive multiple of 8 pixels!\n";
    case BitmapProblem::too_many_pixels: {
        char text[100];
        std::snprintf(text, sizeof text, "Sorry! The picture must have at most %llu pixels (%llu x %llu)!\n",
                      static_cast<unsigned long long>(largest_picture_pixels),
                      static_cast<unsigned long long>(largest_picture_side),
                      static_cast<unsigned long long>(largest_picture_side));
        return text;
    }
    case BitmapProblem::truncated_pixels:
        return "Error: the file is truncated, the pixel data runs past its end!\n";
    case BitmapProblem::out_of_memory:
        return out_of_memory_text;
    }
    // Reached only by a value that has no case above; it then reads like "no problem", so a new
    // problem needs its own case here.
    return "";
}

// The see_through text is the colour as the user should see it and is used by the two messages
// about a missing colour. The two sizes are used only by the messages about screens and frames,
// and are ignored otherwise.
std::string picture_problem_text(PictureProblem problem, const std::string& see_through, SpriteSize picture,
                                 SpriteSize frame) {
    switch (problem) {
    case PictureProblem::none:
    // An unreadable picture gets no words here: the reader that failed has its own problem, which
    // conversion_problem_text reports before it asks this function.
    case PictureProblem::unreadable:
        return "";
    case PictureProblem::out_of_memory:
        return out_of_memory_text;
    case PictureProblem::see_through_not_in_palette:
        return "Sorry! " + see_through + " is not in the palette, so nothing can be see-through!\n";
    case PictureProblem::see_through_not_in_picture:
        return "Sorry! " + see_through + " is not in the picture, so nothing can be see-through!\n";
    case PictureProblem::no_alpha:
        return "Sorry! The picture has no alpha, so nothing can be see-through!\n";
    case PictureProblem::not_a_screen: {
        char text[160];
        // The width is turned from bytes into pixels, so a picture of 32 bytes a line and 200
        // lines is reported as 256x200.
        std::snprintf(text, sizeof text, "Sorry! A %llux%llu picture is no screen: a screen is %llux%llu!\n",
                      static_cast<unsigned long long>(8 * picture.line_bytes),
                      static_cast<unsigned long long>(picture.height), static_cast<unsigned long long>(screen_width),
                      static_cast<unsigned long long>(screen_height));
        return text;
    }
    case PictureProblem::frames_misfit:
        return frames_misfit_text(picture, frame);
    case PictureProblem::no_frames:
        return no_frames_text(picture, frame);
    }
    return "";
}

// Unlike problem_text this needs no header, since none of the PNG messages quotes a value from the
// file.
std::string png_problem_text(PngProblem problem) {
    switch (problem) {
    case PngProblem::none:
        return "";
    case PngProblem::not_png:
        return "Sorry! This is not a PNG file: it does not start with the PNG signature!\n";
    case PngProblem::damaged_header:
        return "Sorry! The PNG header (IHDR) is damaged or invalid!\n";
    // The gates before the pixels say what they say for a BMP.
    case PngProblem::unsupported_width:
        return problem_text(BitmapProblem::unsupported_width);
    case PngProblem::too_large:
        return problem_text(BitmapProblem::too_many_pixels);
    case PngProblem::cut_short:
        return "Sorry! The PNG file is cut short: it ends before the picture does!\n";
    case PngProblem::damaged_data:
        return "Sorry! The PNG data is damaged (a bad checksum, a broken stream or a missing chunk)!\n";
    case PngProblem::unknown_critical_chunk:
        return "Sorry! The PNG file holds a critical chunk of a kind this program does not know!\n";
    case PngProblem::chunk_too_large:
        return "Sorry! The PNG file holds text, colour profile or other extra chunks this program cannot keep!\n";
    case PngProblem::out_of_memory:
        return out_of_memory_text;
    }
    return "";
}

// Looks at the reader's problem first and at the picture's only when the reader had none, so the
// earliest cause is the one told. An unknown format counts as "not a bitmap", and its picture is
// not looked at.
std::string conversion_problem_text(const Conversion& conversion, const std::string& see_through) {
    switch (conversion.format) {
    case PictureFormat::unknown:
        return problem_text(BitmapProblem::not_a_bitmap);
    case PictureFormat::bmp:
        if (conversion.bitmap.problem != BitmapProblem::none) {
            // A file can fail before its header was read, in which case the optional is empty and
            // a default header stands in; dereferencing it instead would be undefined.
            return problem_text(conversion.bitmap.problem, conversion.bitmap.header.value_or(BitmapHeader{}));
        }
        break;
    case PictureFormat::png:
        if (conversion.png.problem != PngProblem::none) {
            return png_problem_text(conversion.png.problem);
        }
        break;
    }
    // Only a picture whose reader reported no problem gets here. The shape supplies the sizes that
    // the messages about frames and screens show.
    const SpriteShape& shape = conversion.picture.shape;
    return picture_problem_text(conversion.picture.problem, see_through, shape.picture, shape.frame);
}

// The size is widened to 64 bits before 1023 is added, or a size near 2^32 would wrap round to
// almost nothing. 1024 bytes give 1 kb, 1025 give 2, and an empty size of 0 stays 0.
void print_header_report(std::FILE* out, const BitmapHeader& header) {
    // The unit is kilobytes of 1024 bytes, rounded up, so that any file
    // that is not empty shows at least 1 kb.
    const std::uint64_t kilobytes = (static_cast<std::uint64_t>(header.file_size) + 1023) / 1024;

    std::fprintf(out, "BMP header:\n");
    std::fputs(rule_33, out);
    std::fprintf(out, "BMP file size: %d kb\n", static_cast<int>(kilobytes));
    std::fprintf(out, "BMP Width: %d px\n", static_cast<int>(header.width));
    std::fprintf(out, "BMP Heigth: %d px\n", static_cast<int>(header.height));
    std::fprintf(out, "BMP Layers: %d\n", static_cast<int>(header.planes));
    std::fprintf(out, "BMP Bits/Pixel: %d\n", static_cast<int>(header.bits_per_pixel));
    // Through as_signed a field with all 32 bits set prints as -1 instead of 4294967295; the
    // fields below follow the same rule.
    std::fprintf(out, "BMP Compress type: %d (0-NO, 1-RLE8, 2 - RLE4)\n", as_signed(header.compression));
    std::fprintf(out, "BMP Compress size: %d\n", as_signed(header.image_size));
    std::fprintf(out, "BMP Horizontal resolution: %d\n", as_signed(header.x_resolution));
    std::fprintf(out, "BMP Vertical resolution: %d\n", as_signed(header.y_resolution));
    std::fprintf(out, "BMP Used colors: %d\n", as_signed(header.colors_used));
    std::fprintf(out, "BMP Used \"Active\" colors: %d\n\n", as_signed(header.colors_important));
}

void print_png_header_report(std::FILE* out, const PngHeader& header) {
    // Indexed by the colour type as the PNG header stores it. Types 1 and 5 do not exist in PNG,
    // so their names are empty and only keep the others in place.
    static const char* const colour_types[] = {"grey", "", "RGB", "palette", "grey and alpha", "", "RGB and alpha"};
    // The bound must match the table's seven entries: a damaged header can hold any number, and a
    // type of 7 or more gets an empty name rather than a read past the end.
    const char* const colour_type = header.colour_type < 7 ? colour_types[header.colour_type] : "";
    const char* const interlace = header.interlace == 0 ? "none" : header.interlace == 1 ? "Adam7" : "";
    // Kilobytes of 1024 bytes, rounded up, as for a BMP.
    const std::uint64_t kilobytes = (header.file_length + 1023) / 1024;

    std::fprintf(out, "PNG header:\n");
    std::fputs(rule_33, out);
    std::fprintf(out, "PNG file size: %d kb\n", static_cast<int>(kilobytes));
    std::fprintf(out, "PNG Width: %d px\n", static_cast<int>(header.width));
    std::fprintf(out, "PNG Height: %d px\n", static_cast<int>(header.height));
    std::fprintf(out, "PNG Bit depth: %d\n", static_cast<int>(header.bit_depth));
    std::fprintf(out, "PNG Colour type: %d (%s)\n", static_cast<int>(header.colour_type), colour_type);
    std::fprintf(out, "PNG Interlace: %d (%s)\n\n", static_cast<int>(header.interlace), interlace);
}

// Takes the file's own colours from one argument and the screen colours they became from the
// other, paired by index. The loop runs to palette.count, so colours.palette must hold at least
// that many entries.
void print_png_palette_section(std::FILE* out, const PngColours& colours, const MatchedPalette& palette) {
    std::fprintf(out, "PNG Palette:\n");
    std::fputs(rule_33, out);
    std::fprintf(out, "PNG colors: %d\n\n", static_cast<int>(colours.palette_count));
    for (unsigned i = 0; i < palette.count; ++i) {
        const PngPaletteEntry& e = colours.palette[i];
        const char* const name = color_name(palette.entries[i].color);
        // Alpha is mentioned only for an entry that is not fully opaque; 255 is opaque and gets
        // the shorter line.
        if (e.alpha < 255) {
            std::fprintf(out, "PNG color %d: #%02X%02X%02X, alpha %d, became %s\n", static_cast<int>(i), e.red, e.green,
                         e.blue, static_cast<int>(e.alpha), name);
        } else {
            std::fprintf(out, "PNG color %d: #%02X%02X%02X became %s\n", static_cast<int>(i), e.red, e.green, e.blue,
                         name);
        }
    }
}

void print_palette_entry(std::FILE* out, const MatchedEntry& entry) {
    // Blue comes first because that is the order of a BMP palette entry in the file. The values
    // are not padded, so a component of 10 shows as #A.
    std::fprintf(out, "[#%X,#%X,#%X,#%X] modifyed to ", entry.blue, entry.green, entry.red, entry.reserved);
    std::fprintf(out, "%s\n", color_name(entry.color));
}

void print_palette_section(std::FILE* out, const MatchedPalette& palette) {
    std::fprintf(out, "BMP Palette:\n");
    std::fputs(rule_33, out);
    std::fprintf(out, "BMP Use calculated colors: %d\n\n", static_cast<int>(palette.count));
    for (unsigned i = 0; i < palette.count; ++i) {
        // The index is given twice, in decimal and in hexadecimal: entry 10 starts with "BMP color
        // 10[#a]". print_palette_entry finishes the line.
        std::fprintf(out, "BMP color %d[#%x] ", static_cast<int>(i), i);
        print_palette_entry(out, palette.entries[i]);
    }
}

// The array screens runs parallel to the census: its n-th element is the screen colour of the n-th
// colour in iteration order. It must hold an element for each colour that is printed.
void print_colors_section(std::FILE* out, const ColorCensus& colors, const ScreenColor* screens) {
    std::fprintf(out, "Colours in the picture: %d\n", static_cast<int>(colors.count));
    std::uint64_t shown = 0;
    for (const ColorUse& use : colors) {
        // Tested before the line is printed, so exactly 256 colours all appear and the 257th ends
        // the loop.
        if (shown == most_color_lines) {
            break;
        }
        const PaletteColor c = color_of(use);
        // shown is both the number of lines so far and the index into screens; raising it here
        // keeps the two in step with the loop.
        std::fprintf(out, "#%02X%02X%02X became %s; pixels: %d\n", c.red, c.green, c.blue, color_name(screens[shown++]),
                     static_cast<int>(use.pixels));
    }
    // The first line of the section gives the full count, so the rest can be computed: with 300
    // colours 256 are listed and this says "...and 44 more".
    if (colors.count > most_color_lines) {
        std::fprintf(out, "...and %d more\n", static_cast<int>(colors.count - most_color_lines));
    }
}

namespace {

// The BMP reader's sections: from "BMP format detected!" to the decoding
// heading, or to where its problem stopped it.
void print_bitmap_report(std::FILE* out, const BitmapReading& reading) {
    std::fprintf(out, "BMP format detected!\n\n");
    if (!reading.header) {
        return;
    }
    print_header_report(out, *reading.header);
    // Without a palette reading the decoding heading is left out too, so the report ends after the
    // header and the problem's text comes next.
    if (!reading.palette) {
        return;
    }
    print_palette_section(out, *reading.palette);
    std::fprintf(out, "\nBMP Decoding data...\n");
    std::fputs(rule_33, out);
}

// The PNG reader's sections: from "PNG format detected!" to the decoding
// heading, or to a damaged header. Any problem of the chunks past IHDR,
// before the pixels or among them, is told after the decoding heading; the
// palette is shown once it was read.
void print_png_report(std::FILE* out, const PngReading& reading) {
    std::fprintf(out, "PNG format detected!\n\n");
    if (!reading.header) {
        return;
    }
    print_png_header_report(out, *reading.header);
    // A PNG of another colour type may carry a palette as a mere suggestion; the test of the type
    // keeps that out of the report. The decoding heading below is printed whether or not there was
    // a palette.
    if (reading.colours && reading.palette && reading.header->colour_type == png_palette) {
        print_png_palette_section(out, *reading.colours, *reading.palette);
    }
    std::fprintf(out, "\nPNG Decoding data...\n");
    std::fputs(rule_33, out);
}

}  // namespace

void print_conversion_report(std::FILE* out, const Conversion& conversion) {
    // The line is left open on purpose of the next text: the "format detected!" of a reader, or
    // the problem's message for an unknown format, continues it.
    std::fprintf(out, "Analizing... ");
    switch (conversion.format) {
    case PictureFormat::unknown:
        return;
    case PictureFormat::bmp:
        print_bitmap_report(out, conversion.bitmap);
        break;
    case PictureFormat::png:
        print_png_report(out, conversion.png);
        break;
    }
    // The colours are listed only when the conversion counted them. They come after the reader's
    // whole section, so for both formats they stand below the decoding heading.
    if (conversion.picture.colors) {
        print_colors_section(out, *conversion.picture.colors, conversion.picture.color_screens.data.get());
    }
}

// Gives one line for each element, in the order of the vector and without a limit; an empty vector
// gives an empty string.
std::string off_screen_text(const std::vector<OffScreenIndex>& indices) {
    std::string text;
    for (const OffScreenIndex& found : indices) {
        char line[200];
        const auto pixels = static_cast<int>(found.use.pixels);
        const auto x = static_cast<int>(found.use.first_x);
        const auto y = static_cast<int>(found.use.first_y);
        // An index can lie past the palette's end, and then there is no entry to show: found.entry
        // is read only on this branch, and the other one says that such pixels became black.
        if (found.in_palette) {
            std::snprintf(line, sizeof line,
                          "Not a screen colour: palette entry %d, #%02X%02X%02X, became %s; pixels using it: %d, "
                          "the first at (%d, %d)\n",
                          static_cast<int>(found.index), found.entry.red, found.entry.green, found.entry.blue,
                          color_name(found.entry.color), pixels, x, y);
        } else {
            std::snprintf(line, sizeof line,
                          "Not a screen colour: palette index %d is past the palette's end, and became black; "
                          "pixels using it: %d, the first at (%d, %d)\n",
                          static_cast<int>(found.index), pixels, x, y);
        }
        text += line;
    }
    return text;
}

// Walks the census beside screens, as print_colors_section does, but lists only the colours the
// screen cannot show exactly. The result is empty when there are none.
std::string off_screen_colors_text(const ColorCensus& colors, const ScreenColor* screens) {
    std::string text;
    std::uint64_t found = 0;
    std::uint64_t place = 0;
    for (const ColorUse& use : colors) {
        const PaletteColor c = color_of(use);
        // The index moves on for every colour, before anything is skipped. If it moved only for
        // the listed ones, each colour after an exact one would be shown with another colour's
        // result.
        const ScreenColor screen = screens[place++];
        // The order of the two tests matters: found goes up only for a colour that is not exact,
        // and it keeps going up past the limit, so that the remainder is known after the loop.
        if (is_exact_screen_color(c) || found++ >= most_color_lines) {
            continue;
        }
        char line[200];
        std::snprintf(line, sizeof line,
                      "Not a screen colour: #%02X%02X%02X became %s; pixels using it: %d, the first at (%d, %d)\n",
                      c.red, c.green, c.blue, color_name(screen), static_cast<int>(use.pixels),
                      static_cast<int>(use.first_x), static_cast<int>(use.first_y));
        text += line;
    }
    // With 300 such colours 256 lines are written, found ends at 300, and the last line speaks of
    // 44 more.
    if (found > most_color_lines) {
        text += "...and " + std::to_string(found - most_color_lines) + " more colours that are not screen colours\n";
    }
    return text;
}

// The frame is already in pixels here, a FramePixels and not a SpriteSize, so its width is not
// multiplied by 8.
void print_frames(std::FILE* out, std::uint64_t frames, FramePixels frame) {
    std::fprintf(out, "Frames: %d of %dx%d\n", static_cast<int>(frames), static_cast<int>(frame.width),
                 static_cast<int>(frame.height));
}

// Prints up to two lines, and nothing at all for a sheet without shifted copies and without dedup.
void print_stored_frames(std::FILE* out, const SpriteShape& shape, std::uint64_t stored_frames, bool dedup) {
    if (shape.shifts > 1) {
        // The size comes from stored_size and not from the frame, because a copy is stored wider
        // than the frame it was made from. A stored line of 3 bytes is shown as 24 pixels.
        const SpriteSize stored = stored_size(shape);
        std::fprintf(out, "Shifted copies: %d of each, %dx%d\n", static_cast<int>(shape.shifts),
                     static_cast<int>(stored.line_bytes * 8), static_cast<int>(stored.height));
    }
    if (dedup) {
        // The first number is what was stored, the second the number of copies the shape calls
        // for, so the line shows how much dedup saved.
        std::fprintf(out, "Stored: %d of %d\n", static_cast<int>(stored_frames), static_cast<int>(shape_copies(shape)));
    }
}

void print_written_files(std::FILE* out, const SpriteOutput& output) {
    for (const ExtraFile& extra : extra_files) {
        // Each row of extra_files holds a pointer to the member of SpriteOutput with its path, so
        // a new kind of file is reported by adding a row, with no change here. An empty path means
        // that the file was not asked for.
        const std::string& path = output.*extra.path;
        if (!path.empty()) {
            std::fprintf(out, "%s%s\n", extra.written, shown_name(path).c_str());
        }
    }
}

void print_packed_files(std::FILE* out, const std::vector<PackedFileSize>& packed) {
    for (const PackedFileSize& file : packed) {
        // The sizes are printed as 64-bit numbers, the unpacked one first.
        std::fprintf(out, "Packed: %s, %llu bytes to %llu bytes\n", shown_name(file.path).c_str(),
                     static_cast<unsigned long long>(file.bytes), static_cast<unsigned long long>(file.packed));
    }
}

void print_sprite_written(std::FILE* out) {
    std::fprintf(out, "File sucsefully written:\n");
    std::fprintf(out, "sizeX/8, sizeY, blocks #c000,#4000,#e000,#6000\n");
}

void print_screen_written(std::FILE* out) {
    std::fprintf(out, "File sucsefully written:\n");
    // The sizes come from the screen's constants, since a screen has no header fields to describe,
    // unlike the sprite's line above.
    std::fprintf(out, "screen %dx%d, blocks #c000,#4000,#e000,#6000, %d bytes each, lines in the screen's order\n",
                 static_cast<int>(screen_width), static_cast<int>(screen_height), static_cast<int>(screen_block_bytes));
}

// The flag screen changes one word only, in the message for a name that cannot be formed; the
// other messages name the path instead.
std::string sprite_write_failure_text(const SpriteWriteResult& result, const char* input_path, bool screen) {
    switch (result.outcome) {
    case SpriteWrite::written:
        return "";
    case SpriteWrite::no_name:
        return std::string("Error: no ") + (screen ? "screen" : "sprite") +
               " name can be formed from: " + shown_name(input_path) + "\n";
    case SpriteWrite::cannot_write:
        // A non-empty left_new means that undoing the write failed as well. The message then has a
        // second line that names the file left in its new state and the place where the old one is
        // kept, so the user can restore it by hand.
        if (!result.left_new.empty()) {
            return "Error writing file: " + shown_name(result.target) + "\nThe old " + shown_name(result.left_new) +
                   " could not be put back: the new one stays, and the old one is kept as " +
                   shown_name(result.old_copy) + "\n";
        }
        return "Error writing file: " + shown_name(result.target);
    case SpriteWrite::out_of_memory:
        return problem_text(BitmapProblem::out_of_memory);
    case SpriteWrite::offsets_too_large:
        // Offsets in the table are 16-bit, so 65535 is the last one that fits; the largest one
        // found is quoted to show by how much it is exceeded.
        return "Error: the frame table of " + shown_name(result.target) + " would hold the offset " +
               std::to_string(result.largest_offset) + ", past the 65535 of a Z80 address!\n";
    }
    return "";
}

std::string output_paths_text(const OutputPathCheck& check, bool screen) {
    // The sprite is sorted out before extra_file is called, so that lookup is made only for the
    // extra files. The sprite's own word depends on whether a whole screen is written.
    const auto role = [screen](OutputFile file) {
        return file != OutputFile::sprite ? extra_file(file).role : screen ? "screen" : "sprite";
    };
    switch (check.clash) {
    case PathClash::none:
        return "";
    case PathClash::same_file:
        // Both paths are shown although they are one file, since two different spellings can lead
        // to the same place.
        return std::string("Error: the ") + role(check.file) + " " + shown_name(check.path) + " and the " +
               role(check.other_file) + " " + shown_name(check.other) +
               " are one file, which cannot be written twice!\n";
    case PathClash::input:
        // Here check.other is the input's path and not an output, so it is given no role;
        // other_file is not read.
        return std::string("Error: the ") + role(check.file) + " " + shown_name(check.path) + " is the picture " +
               shown_name(check.other) + " itself, which is not written over!\n";
    case PathClash::listing_string:
        return std::string("Error: the ") + role(check.file) + " " + shown_name(check.path) +
               " has a name the include's strings cannot hold (a '\"', a '\\' or a control character)!\n";
    }
    return "";
}

// Normally the message goes to stream.out untouched. In the quiet form it goes to stream.err, cut
// into lines that each begin with the program's and the file's name, so every line can be
// understood alone. An empty message prints nothing in either form.
void print_failure(const FailureStream& stream, const std::string& message) {
    if (!stream.quiet) {
        std::fputs(message.c_str(), stream.out);
        return;
    }
    const std::string file = shown_name(stream.file);
    std::size_t start = 0;
    // A newline at the very end moves start to the message's size and stops the loop, so it does
    // not cause an extra line with nothing but the prefix.
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        // The last line may lack a newline, as in "Error opening file: ..."; it then runs to the
        // end of the message.
        if (end == std::string::npos) {
            end = message.size();
        }
        // The length has to be given because the line is not terminated inside the message: a
        // plain %s would print everything that follows as well.
        std::fprintf(stream.err, "quadrelle: %s: %.*s\n", file.c_str(), static_cast<int>(end - start),
                     message.data() + start);
        // Steps over the newline itself. For "ab\ncd" the first line ends at 2 and the second
        // starts at 3.
        start = end + 1;
    }
}
