#include "run.h"

#include "command_line.h"
#include "convert_bitmap.h"
#include "load_file.h"
#include "picture_limits.h"
#include "report.h"
#include "sprite_name.h"
#include "sprite_output.h"
#include "strict_palette.h"
#include "version.h"

namespace {

// One conversion of FILE, its report on `out` unless quiet.
int convert(const CommandLine& line, std::FILE* out, std::FILE* err) {
    const Options& options = line.options;
    const char* path = line.file;
    const FailureStream failure{out, err, options.quiet, path};
    if (!options.quiet) {
        print_banner(out);
        print_input(out, path);
    }

    FileImage image;
    switch (load_file(path, image, largest_input_bytes)) {
    case LoadStatus::loaded:
        break;
    case LoadStatus::cannot_open:
        print_failure(failure, cannot_open_text(path));
        return 1;
    case LoadStatus::too_large:
        print_failure(failure, too_large_text());
        return 1;
    case LoadStatus::out_of_memory:
        print_failure(failure, problem_text(BitmapProblem::out_of_memory));
        return 1;
    }

    const Conversion conversion = convert_bitmap(image, {.count_palette_use = options.strict});
    if (!options.quiet) {
        print_conversion_report(out, conversion);
    }
    if (conversion.problem != BitmapProblem::none) {
        print_failure(failure, problem_text(conversion.problem, conversion.header.value_or(BitmapHeader{})));
        return 1;
    }
    if (options.strict) {
        const std::vector<OffScreenIndex> off_screen = off_screen_indices(*conversion.palette, *conversion.palette_use);
        if (!off_screen.empty()) {
            print_failure(failure, off_screen_text(off_screen));
            return 1;
        }
    }

    const std::string target = options.output ? *options.output : make_output_name(path);
    const SpriteWriteResult written =
        write_sprite(target, layout_from_mode(line.mode), *conversion.header, conversion.planes);
    if (written.outcome != SpriteWrite::written) {
        print_failure(failure, sprite_write_failure_text(written, path));
        return 1;
    }
    if (!options.quiet) {
        print_sprite_written(out);
    }
    return 0;
}

int run_command_line(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
    const CommandLine line = parse_command_line(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(err, "quadrelle: %s; try 'quadrelle --help'\n", line.error.c_str());
        return 2;
    }
    if (line.options.help) {
        print_banner(out);
        print_help(out);
        return 0;
    }
    if (line.options.version) {
        std::fprintf(out, "quadrelle %s\n", quadrelle_version);
        return 0;
    }
    if (line.file == nullptr) {
        print_banner(out);
        print_usage(out);
        return 0;
    }
    return convert(line, out, err);
}

}  // namespace

int run(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
    const int status = run_command_line(argc, argv, out, err);
    // A report that could not be written (a closed or full output) is a
    // failed run, as for any tool whose output is its point.
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        return status == 0 ? 1 : status;
    }
    return status;
}
