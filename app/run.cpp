#include "run.h"

#include "convert_bitmap.h"
#include "load_file.h"
#include "picture_limits.h"
#include "report.h"
#include "sprite_name.h"
#include "sprite_output.h"

namespace {

int convert(int argc, const char* const argv[], std::FILE* out) {
    print_banner(out);
    if (argc < 2) {
        print_usage(out);
        return 0;
    }
    const char* path = argv[1];
    const char* mode = argc > 2 ? argv[2] : nullptr;
    print_input(out, path);

    FileImage image;
    switch (load_file(path, image, largest_input_bytes)) {
    case LoadStatus::loaded:
        break;
    case LoadStatus::cannot_open:
        print_cannot_open(out, path);
        return 1;
    case LoadStatus::too_large:
        print_too_large(out);
        return 1;
    case LoadStatus::out_of_memory:
        std::fputs(problem_text(BitmapProblem::out_of_memory).c_str(), out);
        return 1;
    }

    const Conversion conversion = convert_bitmap(image);
    print_conversion_report(out, conversion);
    if (conversion.problem != BitmapProblem::none) {
        return 1;
    }
    const SpriteWriteResult written =
        write_sprite(make_output_name(path), layout_from_mode(mode), *conversion.header, conversion.planes);
    print_sprite_write(out, written, path);
    return written.outcome == SpriteWrite::written ? 0 : 1;
}

}  // namespace

int run(int argc, const char* const argv[], std::FILE* out) {
    const int status = convert(argc, argv, out);
    // A report that could not be written (a closed or full output) is a
    // failed run, as for any tool whose output is its point.
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        return status == 0 ? 1 : status;
    }
    return status;
}
