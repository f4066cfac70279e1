// The page's way into the two programs: the same entries the command lines
// call, with their arguments and their output in emscripten's in-memory file
// system, where the page's script writes the picture and reads the files
// back. Besides them, the picture as the readers decode it, for the page to
// draw beside the preview.
//
// Every call reads its arguments from /run/args, one after another, each
// ended by a 0 byte. The converter and the previewer print to /run/out and
// /run/err (their standard output and error), and return the exit status.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "convert_file.h"
#include "load_file.h"
#include "picture_limits.h"
#include "preview.h"
#include "run.h"

namespace {

// The arguments of one call, argv[0] the program's name. argv points into
// text, so the record is filled where it stays.
struct Arguments {
    std::string text;
    std::vector<const char*> argv;
};

void read_arguments(const char* program, Arguments& arguments) {
    if (std::FILE* file = std::fopen("/run/args", "rb")) {
        char chunk[4096];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            arguments.text.append(chunk, got);
        }
        std::fclose(file);
    }
    arguments.argv.push_back(program);
    for (std::size_t at = 0; at < arguments.text.size();) {
        arguments.argv.push_back(arguments.text.c_str() + at);
        at = arguments.text.find('\0', at);
        at = at == std::string::npos ? arguments.text.size() : at + 1;
    }
    arguments.argv.push_back(nullptr);
}

using Entry = int (*)(int, const char* const[], std::FILE*, std::FILE*);

int call(Entry entry, const char* program) {
    Arguments arguments;
    read_arguments(program, arguments);
    std::FILE* out = std::fopen("/run/out", "wb");
    std::FILE* err = std::fopen("/run/err", "wb");
    if (out == nullptr || err == nullptr) {
        for (std::FILE* file : {out, err}) {
            if (file != nullptr) {
                std::fclose(file);
            }
        }
        return 1;
    }
    const int status = entry(static_cast<int>(arguments.argv.size() - 1), arguments.argv.data(), out, err);
    std::fclose(out);
    std::fclose(err);
    return status;
}

// The picture's pixels as red, green, blue and alpha, top line first.
struct DrawnPicture {
    const DecodedPicture* picture = nullptr;
    std::vector<std::uint8_t> rgba;
};

void draw_line(void* context, std::uint64_t y, const std::uint8_t* line) {
    auto& drawn = *static_cast<DrawnPicture*>(context);
    const DecodedPicture& picture = *drawn.picture;
    std::uint8_t* to = drawn.rgba.data() + y * picture.width * 4;
    for (std::uint64_t x = 0; x < picture.width; ++x, to += 4) {
        PictureColor color;
        if (picture.lines == PictureLines::colors) {
            color = {line[x * 4], line[x * 4 + 1], line[x * 4 + 2], line[x * 4 + 3]};
        } else if (picture.lines == PictureLines::greys) {
            color = {line[x * 2], line[x * 2], line[x * 2], line[x * 2 + 1]};
        } else {
            const unsigned index = picture.lines == PictureLines::byte_indices
                                       ? line[x]
                                       : (x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 0x0F);
            if (index < picture.palette_count) {
                color = picture.palette[index];
            }
        }
        to[0] = color.red;
        to[1] = color.green;
        to[2] = color.blue;
        to[3] = picture.has_alpha ? color.alpha : 255;
    }
}

// Writes /run/picture: the width and the height as 4 little-endian bytes
// each, then the pixels. False when the readers give no picture.
bool draw_picture(const char* path) {
    FileImage image;
    if (load_file(path, image, largest_input_bytes) != LoadStatus::loaded) {
        return false;
    }
    Conversion reading;
    const DecodedPicture* picture = read_picture(image, reading);
    if (picture == nullptr || !picture_fits(picture->width, picture->height)) {
        return false;
    }
    DrawnPicture drawn{picture, std::vector<std::uint8_t>(picture->width * picture->height * 4)};
    if (!picture->decode(picture->context, LineRequest{LineSink{draw_line, &drawn}})) {
        return false;
    }
    std::FILE* file = std::fopen("/run/picture", "wb");
    if (file == nullptr) {
        return false;
    }
    std::uint8_t size[8];
    for (int i = 0; i < 4; ++i) {
        size[i] = static_cast<std::uint8_t>(picture->width >> (8 * i));
        size[4 + i] = static_cast<std::uint8_t>(picture->height >> (8 * i));
    }
    const bool written = std::fwrite(size, 1, 8, file) == 8 &&
                         std::fwrite(drawn.rgba.data(), 1, drawn.rgba.size(), file) == drawn.rgba.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" {

int quadrelle_convert() { return call(run, "quadrelle"); }

int quadrelle_preview() { return call(run_preview, "quadrelle-preview"); }

// Its one argument: the picture's path. 0 when /run/picture is written.
int quadrelle_picture() {
    Arguments arguments;
    read_arguments("", arguments);
    return arguments.argv.size() > 2 && draw_picture(arguments.argv[1]) ? 0 : 1;
}
}
