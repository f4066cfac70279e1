#include "preview.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bmp_writer.h"
#include "load_file.h"
#include "picture_limits.h"
#include "replace_file.h"
#include "same_file.h"
#include "sprite_decode.h"
#include "version.h"

namespace {

constexpr const char* program = "quadrelle-preview";
constexpr unsigned largest_scale = 64;

void print_usage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: %s [options] SPRITE\n"
                 "Writes a BMP picture of what a quadrelle sprite shows on the screen.\n"
                 "\n"
                 "  -m 0|1     layout of the sprite: 0 line by line (default), 1 whole blocks\n"
                 "  -o FILE    the picture to write (default: SPRITE with -preview.bmp for .spr),\n"
                 "             - for standard output\n"
                 "  -s N       show each pixel as N x N pixels, 1 to %u (default 1)\n"
                 "  -h, --help this text\n"
                 "  --version  the program's version\n",
                 program, largest_scale);
}

struct Options {
    SpriteLayout layout = SpriteLayout::per_line;
    unsigned scale = 1;
    std::string output;
    const char* sprite = nullptr;
    bool help = false;
    bool version = false;
};

bool usage_error(std::FILE* err, const std::string& what) {
    std::fprintf(err, "%s: %s\nTry '%s --help'.\n", program, what.c_str(), program);
    return false;
}

bool parse_scale(const char* text, unsigned& scale) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || value < 1 || value > largest_scale) {
        return false;
    }
    scale = static_cast<unsigned>(value);
    return true;
}

bool parse_options(int argc, const char* const argv[], Options& options, std::FILE* err) {
    bool operands_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (operands_only || arg.size() < 2 || arg[0] != '-') {
            if (options.sprite != nullptr) {
                return usage_error(err, "one sprite at a time");
            }
            options.sprite = argv[i];
            continue;
        }
        if (arg == "--") {
            operands_only = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg[1] == 'm' || arg[1] == 'o' || arg[1] == 's') {
            // The value follows at once (-s4) or as the next argument (-s 4).
            const char* value = arg.size() > 2 ? argv[i] + 2 : (i + 1 < argc ? argv[++i] : nullptr);
            if (value == nullptr) {
                return usage_error(err, std::string("option -") + arg[1] + " needs a value");
            }
            if (arg[1] == 'm') {
                if (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0) {
                    return usage_error(err, std::string("the layout must be 0 or 1, not '") + value + "'");
                }
                options.layout = value[0] == '1' ? SpriteLayout::whole_sprite : SpriteLayout::per_line;
            } else if (arg[1] == 'o') {
                options.output = value;
            } else if (!parse_scale(value, options.scale)) {
                return usage_error(err, std::string("the scale must be a whole number from 1 to ") +
                                            std::to_string(largest_scale) + ", not '" + value + "'");
            }
        } else {
            return usage_error(err, "unknown option '" + std::string(arg) + "'");
        }
    }
    if (options.sprite == nullptr && !options.help && !options.version) {
        return usage_error(err, "no sprite given");
    }
    return true;
}

std::string default_output(std::string_view sprite) {
    constexpr std::string_view extension = ".spr";
    if (sprite.size() > extension.size() && sprite.substr(sprite.size() - extension.size()) == extension) {
        sprite.remove_suffix(extension.size());
    }
    return std::string(sprite) + "-preview.bmp";
}

// What the previewer says of a sprite file with that problem.
const char* size_problem_text(SpriteSizeProblem problem) {
    switch (problem) {
    case SpriteSizeProblem::none:
        return "";
    case SpriteSizeProblem::too_short:
        return "is shorter than the two size bytes of a sprite";
    case SpriteSizeProblem::no_picture:
        return "holds the two size bytes and no picture";
    case SpriteSizeProblem::no_fit:
        return "has a length that no sprite size gives: cut short, or not a sprite";
    case SpriteSizeProblem::ambiguous:
        return "has size bytes that do not match its length, and several sizes would fit";
    }
    return "";
}

int fail(std::FILE* err, const char* sprite, const char* what) {
    std::fprintf(err, "%s: %s: %s\n", program, sprite, what);
    return 1;
}

}  // namespace

int run_preview(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
    Options options;
    if (!parse_options(argc, argv, options, err)) {
        return 2;
    }
    if (options.help) {
        print_usage(out);
        return 0;
    }
    if (options.version) {
        std::fprintf(out, "%s %s\n", program, quadrelle_version);
        return 0;
    }

    FileImage sprite;
    switch (load_file(options.sprite, sprite, largest_sprite_bytes)) {
    case LoadStatus::loaded:
        break;
    case LoadStatus::too_large:
        return fail(err, options.sprite, "is larger than any sprite");
    case LoadStatus::cannot_open:
        return fail(err, options.sprite, "cannot be read");
    case LoadStatus::out_of_memory:
        return fail(err, options.sprite, "not enough memory");
    }
    const std::uint8_t* bytes = sprite.bytes.data.get();
    const SpriteSizeResult found = sprite_size(bytes, sprite.length);
    if (found.problem != SpriteSizeProblem::none) {
        return fail(err, options.sprite, size_problem_text(found.problem));
    }
    const std::uint64_t width = found.size.line_bytes * 8;
    if (found.recovered) {
        std::fprintf(err, "%s: %s: the size bytes say %u x %u; the length gives %llu x %llu\n", program,
                     options.sprite, bytes[0] * 8u, static_cast<unsigned>(bytes[1]),
                     static_cast<unsigned long long>(width), static_cast<unsigned long long>(found.size.height));
    }

    const std::uint64_t picture_width = width * options.scale;
    const std::uint64_t picture_height = found.size.height * options.scale;
    if (!bmp4_size_fits(picture_width, picture_height)) {
        return fail(err, options.sprite, "the picture would be too large for a BMP");
    }
    PlaneSet planes;
    ByteBuffer rows;
    ByteBuffer bmp;
    if (!read_planes(bytes, found.size, options.layout, planes) ||
        !planes_to_rows(planes, found.size, options.scale, rows) ||
        !encode_bmp4(static_cast<std::uint32_t>(picture_width), static_cast<std::uint32_t>(picture_height),
                     pixel_code_palette(), rows.data.get(), bmp)) {
        return fail(err, options.sprite, "not enough memory");
    }
    const std::string output = options.output.empty() ? default_output(options.sprite) : options.output;
    if (output == "-") {
        // For a pipe: the picture alone on standard output.
        if (std::fwrite(bmp.data.get(), 1, bmp.size, out) != bmp.size || std::fflush(out) != 0) {
            std::fprintf(err, "%s: cannot write the picture to standard output\n", program);
            return 1;
        }
        return 0;
    }
    if (same_file(output, options.sprite)) {
        return fail(err, options.sprite, "is the file to write the preview to; choose another with -o");
    }
    switch (replace_file(output, {ByteSpan{bmp.data.get(), bmp.size}}).status) {
    case ReplaceStatus::replaced:
        break;
    case ReplaceStatus::not_replaceable:
        std::fprintf(err, "%s: %s: is not a regular file, so it is not replaced; choose another with -o\n", program,
                     output.c_str());
        return 1;
    case ReplaceStatus::cannot_write:
        std::fprintf(err, "%s: cannot write %s\n", program, output.c_str());
        return 1;
    }
    std::fprintf(out, "%s: wrote %s, %llu x %llu pixels\n", program, output.c_str(),
                 static_cast<unsigned long long>(picture_width), static_cast<unsigned long long>(picture_height));
    return 0;
}
