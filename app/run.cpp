#include "run.h"

#include "bitmap_checks.h"
#include "bmp_header.h"
#include "decode_pixels.h"
#include "load_file.h"
#include "palette_match.h"
#include "pixel_encoding.h"
#include "sprite_file.h"

namespace {

void print_banner(std::FILE* out) {
    std::fprintf(out, "\nQuadrelle (Pentagon 1024 SL) convertor Utility v 1.1.0\n");
    std::fprintf(out, "----------------------------------\n");
    std::fprintf(out, "written by corvalt^lanternjaw crew\n");
    std::fprintf(out, "quadrelle@example.org | https://quadrelle.example.org/\n\n");
}

void print_usage(std::FILE* out) {
    std::fprintf(out, "Usage: quadrelle.exe filename [mode]\n");
    std::fprintf(out, "mode 0 (default) per one line: 1st line #c000,#4000,#e000,#6000, 2nd line #c000,... \n");
    std::fprintf(out, "     1 whole sprite: 1st #c000, 2nd #4000...\n");
    std::fprintf(out, "\n");
}

bool report_problem(std::FILE* out, BitmapProblem problem, const BitmapHeader& header = {}) {
    if (problem == BitmapProblem::none) {
        return false;
    }
    std::fputs(problem_text(problem, header).c_str(), out);
    return true;
}

}  // namespace

bool prepare_planes(std::FILE* out, const FileImage& image, BitmapHeader& header, PlaneSet& planes) {
    std::fprintf(out, "Analizing... ");
    if (report_problem(out, check_signature(image))) {
        return false;
    }
    std::fprintf(out, "BMP format detected!\n\n");

    if (report_problem(out, check_headers(image))) {
        return false;
    }
    header = read_bitmap_header(image);
    print_header_report(out, header);

    PaletteMap map;
    if (report_problem(out, match_palette(out, image, header, map))) {
        return false;
    }

    std::fprintf(out, "\nBMP Decoding data...\n");
    std::fprintf(out, "---------------------------------\n");
    PixelBuffer pixels;
    if (report_problem(out, decode_pixels(image, header, pixels), header)) {
        return false;
    }
    if (!split_planes(pixels, map, planes)) {
        report_problem(out, BitmapProblem::out_of_memory);
        return false;
    }
    return true;
}

int run(int argc, const char* const argv[], std::FILE* out) {
    print_banner(out);
    if (argc < 2) {
        print_usage(out);
        return 0;
    }
    const char* path = argv[1];
    const char* mode = argc > 2 ? argv[2] : nullptr;
    std::fprintf(out, "File: %s\n", path);

    FileImage image;
    switch (load_file(path, image)) {
    case LoadStatus::loaded:
        break;
    case LoadStatus::cannot_open:
        std::fprintf(out, "Error opening file: %s", path);
        return 1;
    case LoadStatus::out_of_memory:
        report_problem(out, BitmapProblem::out_of_memory);
        return 1;
    }

    BitmapHeader header;
    PlaneSet planes;
    if (!prepare_planes(out, image, header, planes)) {
        return 1;
    }
    return write_sprite(out, path, mode, header, planes) ? 0 : 1;
}
