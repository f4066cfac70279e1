#include "sprite_file.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "sprite_name.h"

std::array<std::uint8_t, 2> sprite_header(const BitmapHeader& header) {
    const std::int64_t height = header.height;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t line_bytes = header.width > 0 ? static_cast<std::uint64_t>(header.width) / 8 : 0;
    return {static_cast<std::uint8_t>(line_bytes % 256), static_cast<std::uint8_t>(rows % 256)};
}

std::optional<SpriteLayout> layout_from_mode(const char* mode) {
    if (mode == nullptr || mode[0] == '0') {
        return SpriteLayout::per_line;
    }
    if (mode[0] == '1') {
        return SpriteLayout::whole_sprite;
    }
    return std::nullopt;
}

bool emit_sprite(const BitmapHeader& header, const PlaneSet& planes,
                 std::optional<SpriteLayout> layout, ByteSink sink, void* context) {
    const std::array<std::uint8_t, 2> size_bytes = sprite_header(header);
    if (!sink(context, size_bytes.data(), size_bytes.size())) {
        return false;
    }
    if (!layout) {
        return true;
    }
    const std::size_t length = planes.plane_length;
    if (*layout == SpriteLayout::whole_sprite) {
        for (const ByteBuffer& plane : planes.planes) {
            if (!sink(context, plane.data.get(), length)) {
                return false;
            }
        }
        return true;
    }
    // per_line: a line of the picture is width / 8 bytes of each plane.
    const std::size_t line_bytes = header.width > 0 ? static_cast<std::size_t>(header.width) / 8 : 0;
    if (line_bytes == 0) {
        return true;
    }
    const std::size_t lines = length / line_bytes;
    for (std::size_t y = 0; y < lines; ++y) {
        for (const ByteBuffer& plane : planes.planes) {
            if (!sink(context, plane.data.get() + y * line_bytes, line_bytes)) {
                return false;
            }
        }
    }
    return true;
}

namespace {

bool write_to_file(void* context, const std::uint8_t* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, static_cast<std::FILE*>(context)) == size;
}

// Creates a new file beside `target` for the sprite's bytes, never opening
// one that exists already (nor following a link placed under its name).
std::FILE* create_temporary(const std::string& target, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".tmp" + std::to_string(attempt);
#ifdef _WIN32
        std::error_code error;
        if (std::filesystem::symlink_status(temporary, error).type() != std::filesystem::file_type::not_found) {
            continue;
        }
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (file != nullptr) {
            return file;
        }
        return nullptr;
#else
        errno = 0;
        std::FILE* file = std::fopen(temporary.c_str(), "wbx");
        if (file != nullptr || errno != EEXIST) {
            return file;
        }
#endif
    }
    return nullptr;
}

// Large writes: a sprite of several megabytes goes out in a few system calls.
constexpr std::size_t write_buffer_size = 1 << 20;

// Writes the whole sprite and closes the file; false if any write, the
// flush or the close failed.
bool write_file(std::FILE* file, const BitmapHeader& header, const PlaneSet& planes,
                std::optional<SpriteLayout> layout) {
    ByteBuffer buffer;
    if (allocate_bytes(buffer, write_buffer_size)) {
        std::setvbuf(file, reinterpret_cast<char*>(buffer.data.get()), _IOFBF, buffer.size);
    }
    bool written = emit_sprite(header, planes, layout, write_to_file, file);
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    return written;
}

}  // namespace

bool write_sprite(std::FILE* out, const char* input_path, const char* mode,
                  const BitmapHeader& header, const PlaneSet& planes) {
    const std::string target = make_output_name(input_path);
    if (target.empty()) {
        std::fprintf(out, "Error: no sprite name can be formed from: %s\n", input_path);
        return false;
    }

    std::string temporary;
    std::FILE* file = create_temporary(target, temporary);
    if (file == nullptr) {
        std::fprintf(out, "Error writing file: %s", target.c_str());
        return false;
    }
    bool written = write_file(file, header, planes, layout_from_mode(mode));
    if (written) {
        std::error_code error;
        std::filesystem::rename(temporary, target, error);
        written = !error;
    }
    if (!written) {
        std::remove(temporary.c_str());
        std::fprintf(out, "Error writing file: %s", target.c_str());
        return false;
    }

    std::fprintf(out, "File sucsefully written:\n");
    std::fprintf(out, "sizeX/8, sizeY, blocks #c000,#4000,#e000,#6000\n");
    return true;
}
