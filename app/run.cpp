#include "run.h"

#include "command_line.h"
#include "convert_file.h"
#include "extra_files.h"
#include "load_file.h"
#include "output_paths.h"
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

    std::optional<SpriteSize> frame_request;
    if (options.frames) {
        frame_request = SpriteSize{options.frames->width / 8, options.frames->height};
    }
    const Conversion conversion = convert_file(image, {.count_palette_use = options.strict,
                                                         .see_through = options.see_through,
                                                         .layout = layout_from_mode(line.mode),
                                                         .frame = frame_request,
                                                         .interleave = options.interleave,
                                                         .shifts = options.shifts,
                                                         .dedup = options.dedup,
                                                         .nearest = options.nearest,
                                                         .screen = options.screen});
    if (!options.quiet) {
        print_conversion_report(out, conversion);
    }
    if (!converted(conversion)) {
        print_failure(failure, conversion_problem_text(conversion, options.see_through_text));
        return 1;
    }
    const PictureConversion& converted_picture = conversion.picture;
    const SpriteSize picture = converted_picture.shape.picture;
    SpriteSize frame = picture;
    if (options.frames) {
        frame = {options.frames->width / 8, options.frames->height};
        if (picture.line_bytes % frame.line_bytes != 0 || picture.height % frame.height != 0) {
            print_failure(failure, frames_misfit_text(picture, *options.frames));
            return 1;
        }
        // A picture of no lines holds no frame, and a file of no frames is
        // nothing a program could use (nor a C array it could compile).
        if (picture.height == 0) {
            print_failure(failure, no_frames_text(picture, *options.frames));
            return 1;
        }
    }
    if (options.strict && converted_picture.palette) {
        const std::vector<OffScreenIndex> off_screen = off_screen_indices(
            *converted_picture.palette, *converted_picture.palette_use, converted_picture.see_through);
        if (!off_screen.empty()) {
            print_failure(failure, off_screen_text(off_screen));
            return 1;
        }
    }
    if (options.strict && converted_picture.colors) {
        const std::string off_screen = off_screen_colors_text(*converted_picture.colors, conversion.matching);
        if (!off_screen.empty()) {
            print_failure(failure, off_screen);
            return 1;
        }
    }

    SpriteOutput output;
    output.sprite = options.output        ? *options.output
                    : options.screen      ? output_name_beside(path, ".screen")
                                          : make_output_name(path);
    if (!output.sprite.empty()) {
        name_extra_files(output, options, converted_picture.mask.has_value());
    }
    output.shape = converted_picture.shape;
    output.shape.frame = frame;
    output.stored_of = &converted_picture.stored_of;
    output.stored_frames = converted_picture.stored_frames;
    output.incbin_dir = options.incbin_dir;
    output.screen = converted_picture.screen;
    const OutputPathCheck paths = check_output_paths(path, output);
    if (paths.clash != PathClash::none) {
        print_failure(failure, output_paths_text(paths, output.screen));
        return 1;
    }
    const SpriteWriteResult written = write_sprite_files(
        output, converted_picture.sprite_file, converted_picture.mask ? &converted_picture.mask_file : nullptr);
    if (written.outcome != SpriteWrite::written) {
        print_failure(failure, sprite_write_failure_text(written, path, output.screen));
        return 1;
    }
    if (!options.quiet && output.screen) {
        print_screen_written(out);
        print_written_files(out, output);
    } else if (!options.quiet) {
        print_sprite_written(out);
        if (options.frames) {
            print_frames(out, output_frames(output), *options.frames);
        }
        print_stored_frames(out, output.shape, output.stored_frames, options.dedup);
        print_written_files(out, output);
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
