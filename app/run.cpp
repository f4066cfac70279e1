/*
 * Takes one run from the arguments to an exit status. The command line is parsed first, and an
 * error, help, version or a missing file name is answered at once; otherwise convert() takes the
 * file through loading, conversion, the strict check, the check of output names and the writing.
 * Each stage ends the run with status 1 and one message when it fails, so the write calls are
 * reached after all the checks have passed. The quiet option silences the report, while failures
 * still go through the FailureStream made at the start.
 */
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

// Loads FILE into `image`; false, with the message printed, when it cannot.
bool load_picture(const FailureStream& failure, FileImage& image) {
    switch (load_file(failure.file, image, largest_input_bytes)) {
    case LoadStatus::loaded:
        return true;
    case LoadStatus::cannot_open:
        print_failure(failure, cannot_open_text(failure.file));
        return false;
    case LoadStatus::too_large:
        print_failure(failure, too_large_text());
        return false;
    case LoadStatus::out_of_memory:
        print_failure(failure, problem_text(BitmapProblem::out_of_memory));
        return false;
    }
    // Reached for a value outside the four cases. The switch has no default, so a compiler can
    // warn when a new LoadStatus is not handled here.
    return false;
}

// What the command line asks of the conversion.
ConversionRequest request_of(const CommandLine& line) {
    const Options& options = line.options;
    std::optional<SpriteSize> frame;
    if (options.frames) {
        frame = frame_size(*options.frames);
    }
    // Designated initializers must follow the order in which ConversionRequest declares its
    // fields. count_palette_use is tied to strict because strict_text later reads the counts.
    return {.count_palette_use = options.strict,
            .see_through = options.see_through,
            .layout = layout_from_mode(line.mode),
            .frame = frame,
            .interleave = options.interleave,
            .shifts = options.shifts,
            .dedup = options.dedup,
            .nearest = options.nearest,
            .screen = options.screen,
            .made_while_written = !needs_whole_files(options)};
}

// With --strict, the message for the pixels whose colour is not exactly a
// screen colour; "" when there are none, or without --strict.
std::string strict_text(const Options& options, const PictureConversion& picture) {
    if (!options.strict) {
        return "";
    }
    // palette_use is dereferenced without a test: a conversion with a palette must have been
    // requested with the same strict option, which request_of turns into count_palette_use.
    if (picture.palette) {
        const std::vector<OffScreenIndex> off_screen =
            off_screen_indices(*picture.palette, *picture.palette_use, picture.see_through);
        if (!off_screen.empty()) {
            return off_screen_text(off_screen);
        }
    }
    if (picture.colors) {
        return off_screen_colors_text(*picture.colors, picture.color_screens.data.get());
    }
    return "";
}

// The files of the conversion and their names: the sprite's by -o, or
// beside the picture, the others beside the sprite.
SpriteOutput output_of(const char* path, const Options& options, const PictureConversion& picture) {
    SpriteOutput output;
    // A name given by the user wins, even for a screen; the two derived names are used without
    // one.
    output.sprite = options.output   ? *options.output
                    : options.screen ? output_name_beside(path, ".screen")
                                     : make_output_name(path);
    if (!output.sprite.empty()) {
        name_extra_files(output, options, has_mask_file(picture));
    }
    output.shape = picture.shape;
    // A pointer into the picture, not a copy: the picture must outlive the SpriteOutput. In
    // convert() both live until the end of the function.
    output.stored_of = &picture.stored_of;
    output.stored_frames = picture.stored_frames;
    output.incbin_dir = options.incbin_dir;
    output.input = path;
    output.prefix = options.prefix;
    output.screen = picture.screen;
    // When both packing options are set, packing the whole file wins over packing by frames.
    output.packing = options.zx0 ? Packing::whole : options.zx0_frames ? Packing::frames : Packing::none;
    return output;
}

// The success lines, after the files were written.
void print_written(std::FILE* out, const Options& options, const SpriteOutput& output,
                   const SpriteWriteResult& written) {
    if (output.screen) {
        print_screen_written(out);
    } else {
        print_sprite_written(out);
        if (options.frames) {
            print_frames(out, output_frames(output), *options.frames);
        }
        print_stored_frames(out, output.shape, output.stored_frames, options.dedup);
    }
    print_written_files(out, output);
    print_packed_files(out, written.packed);
}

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
    if (!load_picture(failure, image)) {
        return 1;
    }
    const Conversion conversion = convert_file(image, request_of(line));
    if (!options.quiet) {
        print_conversion_report(out, conversion);
    }
    // Tested after the report is printed, so a failed conversion still shows what it found before
    // its message.
    if (!converted(conversion)) {
        print_failure(failure, conversion_problem_text(conversion, options.see_through_text));
        return 1;
    }
    const PictureConversion& picture = conversion.picture;
    if (const std::string off_screen = strict_text(options, picture); !off_screen.empty()) {
        print_failure(failure, off_screen);
        return 1;
    }
    const SpriteOutput output = output_of(path, options, picture);
    const OutputPathCheck paths = check_output_paths(path, output);
    // Tested before the first write call, so a clash of names ends the run with the files on disk
    // as they were.
    if (paths.clash != PathClash::none) {
        print_failure(failure, output_paths_text(paths, output.screen));
        return 1;
    }
    // With made_sprite the content is made while it is written; otherwise the bytes already stand
    // in sprite_file and mask_file. Either way a null pointer means that there is no mask.
    const SpriteWriteResult written =
        picture.made_sprite
            ? write_made_sprite_files(output, *picture.made_sprite, picture.made_mask ? &*picture.made_mask : nullptr)
            : write_sprite_files(output, picture.sprite_file, has_mask_file(picture) ? &picture.mask_file : nullptr);
    if (written.outcome != SpriteWrite::written) {
        print_failure(failure, sprite_write_failure_text(written, path, output.screen));
        return 1;
    }
    if (!options.quiet) {
        print_written(out, options, output, written);
    }
    return 0;
}

int run_command_line(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
    const CommandLine line = parse_command_line(argc, argv);
    // The order of these tests decides which request wins: an error comes before help, help before
    // version, and both before a file name, so help with a file converts nothing.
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
        // Only success turns into 1; a status of 1 or 2 keeps its own meaning. The flush comes
        // before the ferror test because buffered text may fail only when it is flushed.
        return status == 0 ? 1 : status;
    }
    return status;
}
