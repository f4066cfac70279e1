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
    if (rows.size() < static_cast<std::size_t>(width / 2) * height ||
        !encode_bmp4(width, height, palette, rows.data(), bmp)) {
        throw std::runtime_error("make_bmp4: bad picture");
    }
    return Bytes(bmp.data.get(), bmp.data.get() + bmp.size);
}

Bytes with_info_header_size(const Bytes& bmp, std::uint32_t size) {
    Bytes out = bmp;
    // Colour-space fields: anything but a palette.
    out.insert(out.begin() + file_header_size + windows_info_header_size, size - windows_info_header_size, 0x5A);
    put_u32(out, bmp_field::info_header_size, size);
    put_u32(out, bmp_field::data_offset, get_u32(bmp, bmp_field::data_offset) + size - windows_info_header_size);
    put_u32(out, bmp_field::file_size, static_cast<std::uint32_t>(out.size()));
    return out;
}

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

Bytes rle4_row_skips(std::uint32_t width, std::uint32_t height, unsigned skips, bool ended) {
    Bytes bytes = make_bmp4(8, 0, {});
    put_u32(bytes, bmp_field::width, width);
    put_u32(bytes, bmp_field::height, height);
    put_u32(bytes, bmp_field::compression, compression_rle4);
    for (unsigned i = 0; i < skips; ++i) {
        bytes.insert(bytes.end(), {0, 2, 0, 255});
    }
    if (ended) {
        bytes.insert(bytes.end(), {0, 1});
    }
    return bytes;
}

Bytes filled_rows(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    return Bytes(static_cast<std::size_t>(width / 2) * height, value);
}

void put_u16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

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

void CollectedLines::take(void* context, std::uint64_t y, const std::uint8_t* line) {
    auto& lines = *static_cast<CollectedLines*>(context);
    if (y >= lines.sent.size()) {
        throw std::out_of_range("a line past the picture's last");
    }
    ++lines.sent[y];
    std::copy(line, line + lines.line_bytes, lines.bytes.begin() + static_cast<std::ptrdiff_t>(y * lines.line_bytes));
}

bool CollectedLines::each_line_once() const {
    return std::all_of(sent.begin(), sent.end(), [](unsigned count) { return count == 1; });
}
