#include "sprite_file.h"

#include <cstdio>
#include <string>

#include "replace_file.h"
#include "sprite_name.h"

std::array<std::uint8_t, 2> sprite_header(const BitmapHeader& header) {
    const SpriteSize size = sprite_size_of(header);
    return {static_cast<std::uint8_t>(size.line_bytes % 256), static_cast<std::uint8_t>(size.height % 256)};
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

std::uint64_t sprite_file_size(const PlaneSet& planes, std::optional<SpriteLayout> layout) {
    // Both layouts hold every byte of the four planes: the width is a
    // multiple of 8, so the planes are whole lines.
    return 2 + (layout ? 4 * std::uint64_t{planes.plane_length} : 0);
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
    const auto line_bytes = static_cast<std::size_t>(sprite_size_of(header).line_bytes);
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

struct SpriteToWrite {
    const BitmapHeader& header;
    const PlaneSet& planes;
    std::optional<SpriteLayout> layout;
};

bool write_to_file(void* context, const std::uint8_t* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, static_cast<std::FILE*>(context)) == size;
}

bool produce_sprite(std::FILE* file, const void* context) {
    const auto& sprite = *static_cast<const SpriteToWrite*>(context);
    return emit_sprite(sprite.header, sprite.planes, sprite.layout, write_to_file, file);
}

}  // namespace

SpriteWriteResult write_sprite(const char* input_path, const char* mode, const BitmapHeader& header,
                               const PlaneSet& planes) {
    SpriteWriteResult result;
    result.target = make_output_name(input_path);
    if (result.target.empty()) {
        result.outcome = SpriteWrite::no_name;
        return result;
    }
    const SpriteToWrite sprite{header, planes, layout_from_mode(mode)};
    const bool written = replace_file(result.target, sprite_file_size(planes, sprite.layout), produce_sprite, &sprite);
    result.outcome = written ? SpriteWrite::written : SpriteWrite::cannot_write;
    return result;
}
