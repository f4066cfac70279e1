#include "preview.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <string>
#include <string_view>

#include "bmp_writer.h"
#include "load_file.h"
#include "picture_limits.h"
#include "replace_file.h"
#include "same_file.h"
#include "sprite_decode.h"
#include "sprite_sheet.h"
#include "version.h"

namespace {

constexpr const char* program = "quadrelle-preview";
constexpr unsigned largest_scale = 64;
// How a see-through pixel shows: pink, none of the 15 screen colours.
constexpr PaletteColor see_through_color{255, 128, 192};

void print_usage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: %s [options] SPRITE\n"
                 "Writes a BMP picture of what a quadrelle sprite shows on the screen.\n"
                 "\n"
                 "  -m 0|1     layout of the sprite: 0 line by line (default), 1 whole blocks\n"
                 "  -o FILE    the picture to write (default: SPRITE with -preview.bmp for .spr),\n"
                 "             - for standard output\n"
                 "  -s N       show each pixel as N x N pixels, 1 to %u (default 1)\n"
                 "  -f WxH     the sprite holds frames of W x H pixels (quadrelle -f): show them\n"
                 "             side by side, in one row\n"
                 "  --columns N  with -f: N frames to a row, the next ones below\n"
                 "  --mask FILE  the sprite's mask (quadrelle -t): show its see-through pixels\n"
                 "             in pink, #FF80C0, which is none of the screen's colours\n"
                 "  --interleave the sprite holds its mask (quadrelle --interleave): the same\n"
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
    std::optional<SpriteSize> frame;
    std::uint64_t columns = 0;  // 0: all frames in one row
    const char* mask = nullptr;
    bool interleave = false;
};

// A whole number from 1 to `largest`, all digits.
bool parse_number(const char* text, unsigned long largest, unsigned long& value) {
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return text[0] >= '0' && text[0] <= '9' && *end == '\0' && value >= 1 && value <= largest;
}

bool parse_frame(const char* text, SpriteSize& frame) {
    const char* x = std::strchr(text, 'x');
    unsigned long width = 0, height = 0;
    if (x == nullptr || !parse_number(std::string(text, x).c_str(), 1u << 20, width) ||
        !parse_number(x + 1, 1u << 20, height) || width % 8 != 0) {
        return false;
    }
    frame = SpriteSize{width / 8, height};
    return true;
}

bool usage_error(std::FILE* err, const std::string& what) {
    std::fprintf(err, "%s: %s\nTry '%s --help'.\n", program, what.c_str(), program);
    return false;
}

bool parse_scale(const char* text, unsigned& scale) {
    unsigned long value = 0;
    if (!parse_number(text, largest_scale, value)) {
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
        } else if (arg == "--interleave") {
            options.interleave = true;
        } else if (arg == "--columns" || arg == "--mask") {
            if (i + 1 >= argc) {
                return usage_error(err, "option " + std::string(arg) + " needs a value");
            }
            const char* value = argv[++i];
            unsigned long columns = 0;
            if (arg == "--mask") {
                options.mask = value;
            } else if (!parse_number(value, 1u << 20, columns)) {
                return usage_error(err, std::string("the columns must be a whole number from 1, not '") + value + "'");
            } else {
                options.columns = columns;
            }
        } else if (arg[1] == 'f' && arg.size() == 2) {
            SpriteSize frame;
            if (i + 1 >= argc || !parse_frame(argv[i + 1], frame)) {
                return usage_error(err, std::string("option -f needs WxH, W a multiple of 8, not '") +
                                            (i + 1 < argc ? argv[i + 1] : "") + "'");
            }
            options.frame = frame;
            ++i;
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
    if (options.columns != 0 && !options.frame) {
        return usage_error(err, "--columns needs -f");
    }
    if (options.mask != nullptr && options.interleave) {
        return usage_error(err, "a sprite with its mask inside (--interleave) takes no --mask");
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
    // With the mask inside, one frame (or each) is 2 size bytes and pairs.
    ByteBuffer plain, plain_mask;
    const std::uint8_t* bytes = sprite.bytes.data.get();
    std::size_t length = sprite.length;
    if (options.interleave) {
        const std::size_t frame_bytes =
            options.frame ? static_cast<std::size_t>(2 + 8 * options.frame->line_bytes * options.frame->height) : length;
        if (!deinterleave(bytes, length, frame_bytes, plain, plain_mask)) {
            return fail(err, options.sprite, "has a length that is no whole number of sprites with their masks inside");
        }
        bytes = plain.data.get();
        length = plain.size;
    }
    FileImage mask_file;
    const std::uint8_t* mask = options.interleave ? plain_mask.data.get() : nullptr;
    if (options.mask != nullptr) {
        if (load_file(options.mask, mask_file, largest_sprite_bytes) != LoadStatus::loaded) {
            return fail(err, options.mask, "cannot be read");
        }
        if (mask_file.length != length) {
            return fail(err, options.mask, "is not as long as the sprite, so it is not its mask");
        }
        mask = mask_file.bytes.data.get();
    }

    SpriteSize size;
    std::uint64_t frames = 1;
    if (options.frame) {
        size = *options.frame;
        const std::uint64_t frame_bytes = 2 + 4 * size.line_bytes * size.height;
        if (length == 0 || length % frame_bytes != 0) {
            return fail(err, options.sprite, "has a length that is no whole number of frames of that size");
        }
        frames = length / frame_bytes;
    } else {
        const SpriteSizeResult found = sprite_size(bytes, length);
        if (found.problem != SpriteSizeProblem::none) {
            return fail(err, options.sprite, size_problem_text(found.problem));
        }
        size = found.size;
        if (found.recovered) {
            std::fprintf(err, "%s: %s: the size bytes say %u x %u; the length gives %llu x %llu\n", program,
                         options.sprite, bytes[0] * 8u, static_cast<unsigned>(bytes[1]),
                         static_cast<unsigned long long>(size.line_bytes * 8),
                         static_cast<unsigned long long>(size.height));
        }
    }

    const std::uint64_t columns = options.columns == 0 ? frames : options.columns;
    const std::uint64_t picture_width = (frames < columns ? frames : columns) * size.line_bytes * 8 * options.scale;
    const std::uint64_t picture_height = (frames + columns - 1) / columns * size.height * options.scale;
    if (!bmp4_size_fits(picture_width, picture_height)) {
        return fail(err, options.sprite, "the picture would be too large for a BMP");
    }
    std::array<PaletteColor, 16> palette = pixel_code_palette();
    if (mask != nullptr) {
        palette[see_through_code] = see_through_color;
    }
    Sheet sheet;
    ByteBuffer bmp;
    if (!frames_to_sheet(bytes, mask, size, frames, columns, options.layout, options.scale, sheet) ||
        !encode_bmp4(static_cast<std::uint32_t>(picture_width), static_cast<std::uint32_t>(picture_height), palette,
                     sheet.rows.data.get(), bmp)) {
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
