// Runs the whole conversion on arbitrary bytes, in memory: the format check,
// header decoding, palette matching, every gate, the pixel decoding, the
// plane split and the sprite file in every layout. An uncompressed picture
// is also converted in the other row order, which must give the same file.
// Then again with a see-through colour and frames, chosen from the file
// header's reserved bytes (6 to 9, which the conversion never reads), whose
// mask, frames and interleaving must agree with the whole picture's file (in
// a picture of colours: by alpha, or its first colour), and shifted copies
// and repeats dropped; and colours matched by distance (bit 1 of byte 6).
// Files made while they are written must be the files made whole.
//
// Built with libFuzzer as quadrelle_fuzz; built without it (fuzz_replay.cpp)
// as a plain program that replays the files it is given.

#include <cstdint>
#include <array>
#include <utility>
#include <cstring>
#include <vector>

#include "bitmap_checks.h"
#include "bmp_header.h"
#include "color_rows.h"
#include "conversion_checks.h"
#include "convert_file.h"
#include "file_to_write.h"
#include "little_endian.h"
#include "load_file.h"

namespace {

// The same picture stored the other way up: the height's sign flipped and
// the stored rows in reverse order. Its sprite must be the same. (Only
// when the rows lie behind the headers and the palette, so that moving them
// changes nothing else.)
void check_other_row_order(const FileImage& image, const Conversion& conversion) {
    const BitmapHeader& header = *conversion.bitmap.header;
    // Colour masks lie from offset 54 to at most 70.
    const bool masks = has_color_masks(header);
    if ((header.compression != compression_none && !masks) ||
        header.data_offset < palette_offset(header) + 4ull * conversion.bitmap.palette->count ||
        (masks && header.data_offset < 70)) {
        return;
    }
    const std::uint64_t rows = row_count(header);
    const std::uint64_t stride = stored_row_bytes(header);
    const std::uint8_t* stored = image.bytes.data.get() + header.data_offset;
    std::vector<std::uint8_t> twin(image.bytes.data.get(), image.bytes.data.get() + image.length);
    for (std::uint64_t r = 0; r < rows; ++r) {
        std::memcpy(twin.data() + header.data_offset + (rows - 1 - r) * stride, stored + r * stride, stride);
    }
    // A picture that converts has far fewer than 2^31 rows.
    write_u32(twin.data(), bmp_field::height, static_cast<std::uint32_t>(-header.height));
    FileImage twin_image;
    if (load_bytes(twin.data(), twin.size(), twin_image) != LoadStatus::loaded) {
        return;
    }
    const Conversion other = convert_file(twin_image);
    if (!converted(other) || !same_bytes(other.picture.sprite_file, conversion.picture.sprite_file)) {
        __builtin_trap();
    }
}

// A line file's bytes, made in a room of one line and its size bytes at a
// time: the smallest room the producer takes.
std::vector<std::uint8_t> made_bytes(const LineFile& file) {
    LineFileMaking making;
    making.file = &file;
    std::vector<std::uint8_t> chunk(2 + file.lines.width / 2), bytes;
    for (;;) {
        const std::size_t made = fill_line_file(&making, chunk.data(), chunk.size());
        if (made == 0 || made > chunk.size()) {
            return made == 0 ? bytes : std::vector<std::uint8_t>{};
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(made));
    }
}

bool same_as_made(const ByteBuffer& whole, const LineFile& made) {
    return made_bytes(made) == std::vector<std::uint8_t>(whole.data.get(), whole.data.get() + whole.size);
}

// The files made while they are written, where they can be: the same
// bytes as the files made whole, and with palette entry 0 see-through, the
// mask's too.
void check_made_files(const FileImage& image, const Conversion& conversion) {
    ConversionRequest request;
    request.made_while_written = true;
    const Conversion made = convert_file(image, request);
    if (!converted(made) ||
        (made.picture.made_sprite && !same_as_made(conversion.picture.sprite_file, *made.picture.made_sprite))) {
        __builtin_trap();
    }
    request.see_through = SeeThroughColor{0, {}};
    const Conversion masked = convert_file(image, request);
    if (!converted(masked) || !masked.picture.made_mask) {
        return;
    }
    request.made_while_written = false;
    const Conversion whole = convert_file(image, request);
    if (!converted(whole) || !same_as_made(whole.picture.mask_file, *masked.picture.made_mask) ||
        !same_as_made(whole.picture.sprite_file, *masked.picture.made_sprite)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileImage image;
    if (load_bytes(data, size, image) != LoadStatus::loaded) {
        return 0;
    }
    const Conversion conversion = convert_file(image);
    if (!converted(conversion)) {
        return 0;
    }
    check_sprite_file(conversion);
    const std::size_t plane_length = conversion.picture.planes.plane_length();
    if (conversion.format == PictureFormat::bmp) {
        check_other_row_order(image, conversion);
    }
    // Small pictures only: more conversions of one of 2^26 pixels would
    // take most of the fuzzer's time.
    if (plane_length <= (1u << 16)) {
        check_whole_sprite(image, conversion);
        check_made_files(image, conversion);
    }
    if (size >= 10 && (data[6] & 1) != 0 && plane_length <= (1u << 16)) {
        check_see_through_and_frames(image, conversion, data + 7);
    }
    if (size >= 10 && (data[6] & 2) != 0 && plane_length <= (1u << 16)) {
        check_nearest(image, conversion);
    }
    return 0;
}
