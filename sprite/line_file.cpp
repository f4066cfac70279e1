#include "line_file.h"

#include <algorithm>

#include "file_to_write.h"
#include "sprite_file.h"

namespace {

// Bytes a line of the picture takes, and a line of the file: 4 planes of a
// byte for each 8 pixels.
std::uint64_t line_bytes_of(const LineFile& file) { return file.lines.width / 2; }

// A band of lines: small enough for the processor's level 2 cache, or for
// a file of 2 MiB or more one huge page (allocate_bytes.h), which the
// system writes from faster than from small pages.
constexpr std::size_t small_band_bytes = 32 * 1024;
constexpr std::size_t large_band_bytes = std::size_t{2} << 20;

}  // namespace

std::size_t line_file_chunk_bytes(const LineFile& file) {
    const std::uint64_t line_bytes = line_bytes_of(file);
    const std::uint64_t file_bytes = frame_header_bytes + file.lines.rows * line_bytes;
    const std::size_t band = file_bytes < large_band_bytes ? small_band_bytes : large_band_bytes;
    return std::max<std::size_t>(band, static_cast<std::size_t>(frame_header_bytes + line_bytes));
}

std::size_t fill_line_file(void* context, std::uint8_t* buffer, std::size_t capacity) {
    LineFileMaking& making = *static_cast<LineFileMaking*>(context);
    const LineFile& file = *making.file;
    const SpriteSize size = sprite_size_of(file.lines.width, file.lines.rows);
    std::size_t at = 0;
    if (!making.size_made) {
        if (capacity < frame_header_bytes) {
            return produce_failed;
        }
        const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(size);
        buffer[0] = size_bytes[0];
        buffer[1] = size_bytes[1];
        at = frame_header_bytes;
        making.size_made = true;
    }
    const std::uint64_t line_bytes = line_bytes_of(file);
    const std::uint64_t band = std::min<std::uint64_t>((capacity - at) / line_bytes, size.height - making.lines);
    if (band == 0 && at == 0 && making.lines < size.height) {
        return produce_failed;
    }
    // The band as a picture of its own lines, its first line at `at`.
    PlaneSet planes = plane_views(buffer, SpriteSize{size.line_bytes, band}, SpriteSize{size.line_bytes, band},
                                  SpriteLayout::per_line);
    planes.first = buffer + at;
    // The band's lines in the order the file stores them, so that the
    // picture's bytes are read forwards (a bottom-up BMP stores the band's
    // last line first).
    for (std::uint64_t k = 0; k < band; ++k) {
        const std::uint64_t i = file.lines.top_down ? k : band - 1 - k;
        split_line(file.lines.line(making.lines + i), i, file.split, planes);
    }
    making.lines += band;
    return at + static_cast<std::size_t>(band * line_bytes);
}
