#include "sprite_file.h"


std::array<std::uint8_t, 2> sprite_header(const BitmapHeader& header) {
    const SpriteSize size = sprite_size_of(header);
    return {static_cast<std::uint8_t>(size.line_bytes % 256), static_cast<std::uint8_t>(size.height % 256)};
}

std::uint64_t sprite_file_size(const PlaneSet& planes, std::optional<SpriteLayout> layout) {
    // Both layouts hold every byte of the four planes: the width is a
    // multiple of 8, so the planes are whole lines.
    return 2 + (layout ? 4 * std::uint64_t{planes.plane_length} : 0);
}

std::vector<ByteSpan> sprite_pieces(SpriteSize size, const std::array<std::uint8_t, 2>& size_bytes,
                                    const PlaneSet& planes, std::optional<SpriteLayout> layout) {
    std::vector<ByteSpan> pieces{{size_bytes.data(), size_bytes.size()}};
    if (!layout) {
        return pieces;
    }
    const std::size_t length = planes.plane_length;
    if (*layout == SpriteLayout::whole_sprite) {
        for (const ByteBuffer& plane : planes.planes) {
            pieces.push_back({plane.data.get(), length});
        }
        return pieces;
    }
    // per_line: a line of the picture is width / 8 bytes of each plane.
    const auto line_bytes = static_cast<std::size_t>(size.line_bytes);
    if (line_bytes == 0) {
        return pieces;
    }
    const std::size_t lines = length / line_bytes;
    pieces.reserve(1 + 4 * lines);
    for (std::size_t y = 0; y < lines; ++y) {
        for (const ByteBuffer& plane : planes.planes) {
            pieces.push_back({plane.data.get() + y * line_bytes, line_bytes});
        }
    }
    return pieces;
}

bool emit_sprite(const BitmapHeader& header, const PlaneSet& planes, std::optional<SpriteLayout> layout,
                 ByteSink sink, void* context) {
    const std::array<std::uint8_t, 2> size_bytes = sprite_header(header);
    for (const ByteSpan& piece : sprite_pieces(sprite_size_of(header), size_bytes, planes, layout)) {
        if (!sink(context, piece.data, piece.size)) {
            return false;
        }
    }
    return true;
}
