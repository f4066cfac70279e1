/*
 * Builds bitmap files as byte vectors for tests and gives the means to check what is read back
 * from them. One builder hands packed 4-bit rows to the encoder, another lays out 16-, 24- and
 * 32-bit pictures by hand, and further functions take finished bytes and alter a copy. Headers are
 * edited in place through the little-endian put and get helpers, so a buffer must already have its
 * full header before a field is set. The channel helpers predict which colour survives storage
 * under a bit mask, while CollectedLines gathers decoded lines through a callback and counts each
 * arrival. File reading and writing fail by exception.
 */
#include "bitmap_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "bmp_header.h"
#include "load_file.h"

std::array<PaletteColor, 16> screen_palette() { return screen_palette_with({0x12, 0x34, 0x56}); }

Bytes make_bmp4(std::uint32_t width, std::uint32_t height, const Bytes& rows,
                const std::array<PaletteColor, 16>& palette) {
    ByteBuffer bmp;
    // Checked before the encoder runs, because it gets only a bare pointer and no length. Empty
    // rows pass when the height is 0, which rle4_row_skips relies on.
    if (rows.size() < static_cast<std::size_t>(width / 2) * height ||
        !encode_bmp4(width, height, palette, rows.data(), bmp)) {
        throw std::runtime_error("make_bmp4: bad picture");
    }
    return Bytes(bmp.data.get(), bmp.data.get() + bmp.size);
}

// Size must be at least windows_info_header_size, as the unsigned subtraction would otherwise wrap
// to a huge insert. The palette and pixels move down by the difference, so the data offset grows
// by the same amount: 68 more bytes turn 118 into 186.
Bytes with_info_header_size(const Bytes& bmp, std::uint32_t size) {
    Bytes out = bmp;
    // Colour-space fields: anything but a palette.
    out.insert(out.begin() + file_header_size + windows_info_header_size, size - windows_info_header_size, 0x5A);
    put_u32(out, bmp_field::info_header_size, size);
    put_u32(out, bmp_field::data_offset, get_u32(bmp, bmp_field::data_offset) + size - windows_info_header_size);
    put_u32(out, bmp_field::file_size, static_cast<std::uint32_t>(out.size()));
    return out;
}

// Expects an uncompressed bottom-up picture with a height above zero and nothing after its pixels,
// since the row length, padding included, is found by dividing the remaining bytes by the height.
// Rows are copied last to first, and the negated height marks the new order.
Bytes as_top_down(const Bytes& bmp) {
    const std::uint32_t offset = get_u32(bmp, bmp_field::data_offset);
    const std::int32_t height = static_cast<std::int32_t>(get_u32(bmp, bmp_field::height));
    const std::size_t row = (bmp.size() - offset) / static_cast<std::size_t>(height);
    Bytes out(bmp.begin(), bmp.begin() + offset);
    for (std::int32_t r = height - 1; r >= 0; --r) {
        const auto start = bmp.begin() + offset + static_cast<std::ptrdiff_t>(r * row);
        out.insert(out.end(), start, start + static_cast<std::ptrdiff_t>(row));
    }
    put_u32(out, bmp_field::height, static_cast<std::uint32_t>(-height));
    return out;
}

namespace {

unsigned mask_shift(std::uint32_t mask) {
    unsigned shift = 0;
    // The zero test ends the loop for an empty mask, which would otherwise shift past 31 bits.
    while (mask != 0 && (mask >> shift & 1) == 0) {
        ++shift;
    }
    return shift;
}

// Largest value the mask's span can hold, with gaps between its bits filled in: 0x07E0 shifts down
// to 0x3F, giving 63.
std::uint64_t mask_top(std::uint32_t mask) {
    std::uint64_t top = mask >> mask_shift(mask);
    for (unsigned i = 1; i < 32; i *= 2) {
        top |= top >> i;
    }
    return top;
}

std::uint32_t stored_channel(std::uint8_t channel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const std::uint64_t top = mask_top(mask);
    // Rounds channel * top / 255 to the nearest whole number. With 128 and a five-bit mask, (128 *
    // 31 * 2 + 255) / 510 gives 16. The 64-bit type keeps the product from overflowing under wide
    // masks, and the final AND drops bits that fall in a mask's gaps.
    const std::uint64_t v = (channel * top * 2 + 255) / 510;
    return static_cast<std::uint32_t>(v << mask_shift(mask)) & mask;
}

}  // namespace

// Scales the stored value back to 0..255 with rounding, giving the channel as it looks after the
// loss of precision: 128 is stored as 16 in five bits and returns as (16 * 510 + 31) / 62 = 132.
std::uint8_t through_mask(std::uint8_t channel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const std::uint64_t top = mask_top(mask);
    const std::uint64_t v = stored_channel(channel, mask) >> mask_shift(mask);
    return static_cast<std::uint8_t>((v * 510 + top) / (2 * top));
}

Bytes make_true_color_bmp(const TrueColorForm& form, std::uint32_t width, std::uint32_t height,
                          const std::vector<Rgba>& pixels) {
    const bool masked = form.compression == 3 || form.compression == 6;
    const bool alpha_mask = masked && (form.info_size >= 56 || form.compression == 6);
    // A header under 52 bytes has no room for the colour masks, so they follow it and push the
    // pixels down by 12 bytes, or 16 with alpha.
    const std::uint32_t masks_after = masked && form.info_size < 52 ? (alpha_mask ? 16 : 12) : 0;
    const std::uint32_t offset = 14 + form.info_size + masks_after;
    // Rows are padded to a multiple of four bytes: three 24-bit pixels need 9 bytes and take 12.
    const std::size_t row = (std::size_t{width} * form.bits + 31) / 32 * 4;
    Bytes bmp(offset + row * height, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put_u32(bmp, bmp_field::file_size, static_cast<std::uint32_t>(bmp.size()));
    put_u32(bmp, bmp_field::data_offset, offset);
    put_u32(bmp, bmp_field::info_header_size, form.info_size);
    put_u32(bmp, bmp_field::width, width);
    put_u32(bmp, bmp_field::height,
            form.top_down ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(height)) : height);
    put_u16(bmp, bmp_field::planes, 1);
    put_u16(bmp, bmp_field::bits_per_pixel, static_cast<std::uint16_t>(form.bits));
    put_u32(bmp, bmp_field::compression, form.compression);
    put_u32(bmp, bmp_field::image_size, static_cast<std::uint32_t>(row * height));
    if (masked) {
        // Red, green and blue sit at the same offsets either way: right after a 40-byte header (14
        // + 40 = 54), or inside a longer one.
        put_u32(bmp, 54, form.red);
        put_u32(bmp, 58, form.green);
        put_u32(bmp, 62, form.blue);
        if (alpha_mask) {
            put_u32(bmp, 66, form.alpha);
        }
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        // Pixels come top row first, so in a bottom-up file row 0 lands last.
        const std::size_t stored = offset + (form.top_down ? y : height - 1 - y) * row;
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgba& p = pixels.at(std::size_t{y} * width + x);
            if (form.bits == 24 || (form.bits == 32 && !masked)) {
                const std::size_t at = stored + x * (form.bits / 8);
                bmp[at] = p.blue;
                bmp[at + 1] = p.green;
                bmp[at + 2] = p.red;
                if (form.bits == 32) {
                    // The spare byte is neither 0 nor 255, so a reader that takes it for alpha
                    // gives a visibly wrong result.
                    bmp[at + 3] = 0x5A;
                }
                continue;
            }
            const std::uint32_t red = masked ? form.red : 0x7C00, green = masked ? form.green : 0x03E0,
                                blue = masked ? form.blue : 0x001F;
            const std::uint32_t covered = red | green | blue | (alpha_mask ? form.alpha : 0);
            // Bits outside the masks get a filler pattern instead of zeros, so a reader that fails
            // to mask them off picks up stray values. An alpha mask not in use counts as outside.
            std::uint32_t pixel = stored_channel(p.red, red) | stored_channel(p.green, green) |
                                  stored_channel(p.blue, blue) | (0xA5A5A5A5u & ~covered);
            if (alpha_mask) {
                pixel |= stored_channel(p.alpha, form.alpha);
            }
            for (unsigned i = 0; i < form.bits / 8; ++i) {
                bmp[stored + x * (form.bits / 8) + i] = static_cast<std::uint8_t>(pixel >> (8 * i));
            }
        }
    }
    return bmp;
}

Bytes rle4_row_skips(std::uint32_t width, std::uint32_t height, unsigned skips, bool ended) {
    // The zero-height picture supplies just headers and palette. The real size is written over it,
    // and the run-length codes then take the place of pixel data.
    Bytes bytes = make_bmp4(8, 0, {});
    put_u32(bytes, bmp_field::width, width);
    put_u32(bytes, bmp_field::height, height);
    put_u32(bytes, bmp_field::compression, compression_rle4);
    for (unsigned i = 0; i < skips; ++i) {
        // Escape, delta, 0 columns, 255 rows: three skips move 765 rows while drawing nothing.
        bytes.insert(bytes.end(), {0, 2, 0, 255});
    }
    if (ended) {
        bytes.insert(bytes.end(), {0, 1});
    }
    return bytes;
}

Bytes filled_rows(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    // Two pixels share a byte and rows have no padding, the layout make_bmp4 checks for.
    return Bytes(static_cast<std::size_t>(width / 2) * height, value);
}

void put_u16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

// Lowest byte first whatever the host's order. A field past the end throws rather than growing the
// buffer.
void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t get_u32(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
    }
    return value;
}

FileImage image_of(const Bytes& bytes) {
    FileImage image;
    if (load_bytes(bytes.data(), bytes.size(), image) != LoadStatus::loaded) {
        throw std::runtime_error("image_of: out of memory");
    }
    return image;
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string read_text(const std::string& path) {
    const Bytes bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// Context must point to a CollectedLines whose bytes already hold line_bytes for each entry in
// sent, because the copy does not grow them. A repeated line overwrites the earlier one and shows
// only in its count.
void CollectedLines::take(void* context, std::uint64_t y, const std::uint8_t* line) {
    auto& lines = *static_cast<CollectedLines*>(context);
    if (y >= lines.sent.size()) {
        throw std::out_of_range("a line past the picture's last");
    }
    ++lines.sent[y];
    std::copy(line, line + lines.line_bytes, lines.bytes.begin() + static_cast<std::ptrdiff_t>(y * lines.line_bytes));
}

bool CollectedLines::each_line_once() const {
    // Fails on missing lines as well as repeated ones; with no lines expected it is true.
    return std::all_of(sent.begin(), sent.end(), [](unsigned count) { return count == 1; });
}

// Reads an uncompressed bottom-up picture. The left pixel of a pair is the high nibble, and the
// palette follows the info header with blue first, so index 3 after a 40-byte header starts at 14
// + 40 + 12 = 66.
PaletteColor bmp4_pixel(const Bytes& bmp, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t width = get_u32(bmp, bmp_field::width), height = get_u32(bmp, bmp_field::height);
    const std::size_t row = ((width + 1) / 2 + 3) / 4 * 4;
    const std::uint8_t byte = bmp.at(get_u32(bmp, bmp_field::data_offset) + (height - 1 - y) * row + x / 2);
    const std::size_t entry =
        14 + get_u32(bmp, bmp_field::info_header_size) + 4 * ((x % 2 == 0) ? byte >> 4 : byte & 0x0F);
    return {bmp.at(entry + 2), bmp.at(entry + 1), bmp.at(entry)};
}

std::vector<std::filesystem::path> png_files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting makes runs repeatable. The extension match is
    // case-sensitive and subfolders are not searched.
    std::sort(files.begin(), files.end());
    return files;
}
