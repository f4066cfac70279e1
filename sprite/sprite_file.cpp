#include "sprite_file.h"

#include <cstring>

std::array<std::uint8_t, 2> size_bytes_of(SpriteSize size) {
    return {static_cast<std::uint8_t>(size.line_bytes % 256), static_cast<std::uint8_t>(size.height % 256)};
}

std::array<std::uint8_t, 2> sprite_header(const BitmapHeader& header) { return size_bytes_of(sprite_size_of(header)); }

std::uint64_t frame_count(SpriteSize picture, SpriteSize frame) {
    if (frame.line_bytes == picture.line_bytes && frame.height == picture.height) {
        return 1;
    }
    if (frame.line_bytes == 0 || frame.height == 0) {
        return 0;
    }
    return picture.line_bytes / frame.line_bytes * (picture.height / frame.height);
}

std::vector<ByteSpan> sprite_pieces(SpriteSize picture, SpriteSize frame, const std::array<std::uint8_t, 2>& size_bytes,
                                    const PlaneSet& planes, std::optional<SpriteLayout> layout) {
    std::vector<ByteSpan> pieces;
    const std::uint64_t frames = frame_count(picture, frame);
    const std::uint64_t across = frames == 1 ? 1 : (frame.line_bytes == 0 ? 0 : picture.line_bytes / frame.line_bytes);
    const auto line = static_cast<std::size_t>(frame.line_bytes);
    // Line y of a frame in plane k: its place in the picture's line.
    const auto at = [&](unsigned k, std::uint64_t frame_index, std::uint64_t y) {
        const std::uint64_t picture_line = frame_index / across * frame.height + y;
        return planes.planes[k].data.get() + picture_line * picture.line_bytes + frame_index % across * frame.line_bytes;
    };
    for (std::uint64_t f = 0; f < frames; ++f) {
        pieces.push_back({size_bytes.data(), size_bytes.size()});
        if (!layout || line == 0 || frame.height == 0) {
            continue;
        }
        if (*layout == SpriteLayout::whole_sprite) {
            // A frame as wide as the picture has its lines of a plane one
            // after another: one piece.
            for (unsigned k = 0; k < 4; ++k) {
                pieces.push_back({at(k, f, 0), line});
                for (std::uint64_t y = 1; y < frame.height; ++y) {
                    if (frame.line_bytes == picture.line_bytes) {
                        pieces.back().size += line;
                    } else {
                        pieces.push_back({at(k, f, y), line});
                    }
                }
            }
        } else {
            for (std::uint64_t y = 0; y < frame.height; ++y) {
                for (unsigned k = 0; k < 4; ++k) {
                    pieces.push_back({at(k, f, y), line});
                }
            }
        }
    }
    return pieces;
}

ByteBuffer interleave(const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask) {
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < sprite.size(); ++i) {
        size += sprite[i].data == mask[i].data ? sprite[i].size : 2 * sprite[i].size;
    }
    ByteBuffer file;
    if (!allocate_bytes(file, size)) {
        return file;
    }
    std::uint8_t* out = file.data.get();
    for (std::size_t i = 0; i < sprite.size(); ++i) {
        if (sprite[i].data == mask[i].data) {  // the size bytes, shared
            std::memcpy(out, sprite[i].data, sprite[i].size);
            out += sprite[i].size;
            continue;
        }
        for (std::size_t b = 0; b < sprite[i].size; ++b) {
            *out++ = mask[i].data[b];
            *out++ = sprite[i].data[b];
        }
    }
    return file;
}

bool emit_sprite(const BitmapHeader& header, const PlaneSet& planes, std::optional<SpriteLayout> layout,
                 ByteSink sink, void* context) {
    const SpriteSize size = sprite_size_of(header);
    const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(size);
    for (const ByteSpan& piece : sprite_pieces(size, size, size_bytes, planes, layout)) {
        if (!sink(context, piece.data, piece.size)) {
            return false;
        }
    }
    return true;
}
