/*
 * Works out a sprite's size from its two size bytes and its length, then turns its planes into
 * packed rows of 4-bit pixel codes. The size found by sprite_size goes to read_planes for the
 * views and to planes_to_rows for the picture, whose codes index the palette. Nothing is kept
 * between calls.
 */
#include "sprite_decode.h"

#include <cstring>

#include "allocate_bytes.h"
#include "screen_byte.h"
#include "sprite_file.h"
#include "screen_color.h"

namespace {

std::uint64_t pixels_of(SpriteSize size) { return size.line_bytes * size.height; }

}  // namespace

SpriteSizeResult sprite_size(const std::uint8_t* sprite, std::size_t length) {
    SpriteSizeResult result;
    if (length < frame_header_bytes) {
        result.problem = SpriteSizeProblem::too_short;
        return result;
    }
    if (length == frame_header_bytes) {
        result.problem = SpriteSizeProblem::no_picture;
        return result;
    }
    // Each plane holds line_bytes * height bytes.
    const std::optional<std::uint64_t> planes = stored_plane_bytes(length, false);
    if (!planes) {
        result.problem = SpriteSizeProblem::no_fit;
        return result;
    }
    const std::uint64_t plane_length = *planes;
    const SpriteSize stated{sprite[0], sprite[1]};
    // A stated zero can't match here, since at least one byte per plane is left by now, so a zero
    // always goes on to the search below.
    if (pixels_of(stated) == plane_length) {
        result.size = stated;
        return result;
    }
    // Both bytes wrap at 256: try every line length that agrees with byte 0.
    unsigned fits = 0;
    // Starting at 256 for a zero byte also keeps the divisions below from dividing by zero. With
    // size bytes 4 and 44 and 1200 bytes a plane, 4 x 44 is too small, but 1200 / 4 = 300 and 300
    // modulo 256 is 44, so 4 x 300 fits; 260, 516, 772 and 1028 do not divide 1200.
    for (std::uint64_t line_bytes = stated.line_bytes == 0 ? 256 : stated.line_bytes; line_bytes <= plane_length;
         line_bytes += 256) {
        if (plane_length % line_bytes == 0 && plane_length / line_bytes % 256 == stated.height) {
            result.size = SpriteSize{line_bytes, plane_length / line_bytes};
            ++fits;
        }
    }
    // The loop leaves the last fit in the result, so it is cleared when there were several.
    if (fits != 1) {
        result.size = SpriteSize{};
        result.problem = fits == 0 ? SpriteSizeProblem::no_fit : SpriteSizeProblem::ambiguous;
        return result;
    }
    result.recovered = true;
    return result;
}

ConstPlaneSet read_planes(const std::uint8_t* sprite, SpriteSize size, SpriteLayout layout) {
    return plane_views(sprite, size, size, layout);
}

std::uint8_t left_pixel_code(std::uint8_t screen_byte) { return pixel_code_of(screen_byte, left_pixel); }

std::uint8_t right_pixel_code(std::uint8_t screen_byte) { return pixel_code_of(screen_byte, right_pixel); }

std::array<PaletteColor, 16> pixel_code_palette() {
    std::array<PaletteColor, 16> palette{};
    for (unsigned code = 0; code < 16; ++code) {
        // The bright bit only picks the level of the colours that are set, so code 8 is as black
        // as code 0.
        const std::uint8_t level = (code & code_bright) != 0 ? bright_level : dark_level;
        palette[code].green = (code & code_green) != 0 ? level : 0;
        palette[code].red = (code & code_red) != 0 ? level : 0;
        palette[code].blue = (code & code_blue) != 0 ? level : 0;
    }
    return palette;
}

bool planes_to_rows(const ConstPlaneSet& planes, SpriteSize size, unsigned scale, ByteBuffer& rows) {
    const std::uint64_t width = size.line_bytes * 8 * scale;
    const std::uint64_t row_length = (width + 1) / 2;
    if (!allocate_bytes(rows, row_length * size.height * scale)) {
        return false;
    }
    // The codes are ORed in one half byte at a time, so the rows must start at zero.
    std::memset(rows.data.get(), 0, rows.size);
    for (std::uint64_t y = 0; y < size.height; ++y) {
        std::uint8_t* row = rows.data.get() + y * scale * row_length;
        // Indexing these pointers by g alone needs a byte step of 1, which read_planes gives;
        // views of a file with the mask inside step by 2.
        const std::uint8_t* const line[4] = {planes.segment(0, y, 0), planes.segment(1, y, 0), planes.segment(2, y, 0),
                                             planes.segment(3, y, 0)};
        // Byte g of line y in plane k holds pixels 8g + 2k and 8g + 2k + 1.
        for (std::uint64_t g = 0; g < size.line_bytes; ++g) {
            for (unsigned k = 0; k < 4; ++k) {
                const std::uint8_t screen_byte = line[k][g];
                const std::uint8_t codes[2] = {left_pixel_code(screen_byte), right_pixel_code(screen_byte)};
                for (unsigned p = 0; p < 2; ++p) {
                    const std::uint64_t first = (8 * g + 2 * k + p) * scale;
                    // An even x goes in the high half of its byte. At scale 3, pixel 1 covers x =
                    // 3 to 5: the low half of byte 1 and both halves of byte 2.
                    for (std::uint64_t x = first; x < first + scale; ++x) {
                        row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? codes[p] << 4 : codes[p]);
                    }
                }
            }
        }
        // The first row must be complete before it is copied down; at scale 1 there is nothing to
        // copy.
        for (unsigned copy = 1; copy < scale; ++copy) {
            std::memcpy(row + copy * row_length, row, static_cast<std::size_t>(row_length));
        }
    }
    return true;
}
