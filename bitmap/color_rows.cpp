/*
 * Turns 16-, 24- and 32-bit pixel rows into lines of red, green, blue and alpha bytes, and hands
 * them one by one to a sink. Masks, from the file or the defaults, become channels, and a Scale
 * for each channel widens its values to 8 bits. Rows go out in stored order, each with its line
 * number counted from the top. Where the caller allows it and the pixels are plain bytes, the
 * stored row itself is handed over instead.
 */
#include "color_rows.h"

#include <array>
#include <bit>

#include "allocate_bytes.h"
#include "bitmap_checks.h"
#include "gather_rows.h"
#include "little_endian.h"

namespace {

// 14 + 40: right behind the first 40 bytes of the info header, whether the masks follow a short
// header or are part of a longer one.
constexpr std::size_t masks_offset = 54;
constexpr std::size_t alpha_mask_offset = 66;

// An info header of 56 bytes has room for 40 bytes of fields and four masks; a shorter one has the
// fourth only with compression 6.
bool has_alpha_mask(const BitmapHeader& header) {
    return header.info_header_size >= 56 || header.compression == compression_alpha_bit_fields;
}

// Finds where a channel starts and its largest value: 0x03E0 gives shift 5 and top 31. A mask of 0
// is left out because its 32 trailing zeros would make an invalid shift, as would 1u << 32 for a
// full mask.
ChannelMask channel_of(std::uint32_t mask) {
    ChannelMask channel{mask, 0, 0};
    if (mask != 0) {
        channel.shift = static_cast<unsigned>(std::countr_zero(mask));
        const std::uint32_t value = mask >> channel.shift;
        const unsigned bits = 32 - static_cast<unsigned>(std::countl_zero(value));
        channel.top = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    }
    return channel;
}

// round(v * 255 / top), top odd (2^n - 1), so never a half.
std::uint8_t scaled(std::uint64_t v, std::uint64_t top) {
    // With top 31, v = 16 gives (8160 + 31) / 62 = 132. The arguments are 64-bit because v * 510
    // can exceed 32 bits, and top must not be 0.
    return static_cast<std::uint8_t>((v * 510 + top) / (2 * top));
}

// A channel's value to 8 bits: through a table of every value up to 16
// bits, by arithmetic beyond.
struct Scale {
    ChannelMask channel;
    std::uint8_t empty = 0;  // what a mask of 0 gives
    ByteBuffer table;

    // Returns false only when the table cannot be allocated. A channel with no table still works,
    // since the call operator then computes each value.
    bool make() {
        if (channel.mask == 0 || channel.top > 0xFFFF) {
            return true;
        }
        if (!allocate_bytes(table, std::uint64_t{channel.top} + 1)) {
            return false;
        }
        for (std::uint64_t v = 0; v <= channel.top; ++v) {
            table.data[v] = scaled(v, channel.top);
        }
        return true;
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (channel.mask == 0) {
            return empty;
        }
        const std::uint32_t v = (pixel & channel.mask) >> channel.shift;
        return table.data ? table.data[v] : scaled(v, channel.top);
    }
};

}  // namespace

bool has_color_masks(const BitmapHeader& header) {
    return (header.compression == compression_bit_fields || header.compression == compression_alpha_bit_fields) &&
           (header.bits_per_pixel == 16 || header.bits_per_pixel == 32);
}

// Must pass before color_masks reads masks from the file, as that function does not look at the
// length itself.
BitmapProblem check_color_masks(const FileImage& image, const BitmapHeader& header) {
    const std::size_t end = has_alpha_mask(header) ? alpha_mask_offset + 4 : alpha_mask_offset;
    return image.length < end ? BitmapProblem::truncated_headers : BitmapProblem::none;
}

ColorMasks color_masks(const FileImage& image, const BitmapHeader& header) {
    ColorMasks masks;
    // Without masks in the file, 16-bit pixels have 5 bits a channel with the top bit unused, and
    // the others 8 bits a channel.
    if (!has_color_masks(header)) {
        if (header.bits_per_pixel == 16) {
            masks.red = channel_of(0x7C00);
            masks.green = channel_of(0x03E0);
            masks.blue = channel_of(0x001F);
        } else {
            masks.red = channel_of(0x00FF0000);
            masks.green = channel_of(0x0000FF00);
            masks.blue = channel_of(0x000000FF);
        }
        return masks;
    }
    const std::uint8_t* b = image.bytes.data.get();
    masks.red = channel_of(read_u32(b, masks_offset));
    masks.green = channel_of(read_u32(b, masks_offset + 4));
    masks.blue = channel_of(read_u32(b, masks_offset + 8));
    if (has_alpha_mask(header)) {
        masks.alpha = channel_of(read_u32(b, alpha_mask_offset));
    }
    // An alpha mask that is present but 0 counts as no alpha; its Scale then gives 255, opaque.
    masks.has_alpha = masks.alpha.mask != 0;
    return masks;
}

// Gives 3 or 4 when a stored pixel is already blue, green, red in whole bytes, and 0 when the row
// has to be converted.
unsigned stored_color_bytes(const BitmapHeader& header) {
    const unsigned bits = header.bits_per_pixel;
    return (bits == 24 || bits == 32) && !has_color_masks(header) ? bits / 8 : 0;
}

BitmapProblem gather_color_rows(const FileImage& image, const BitmapHeader& header, LineSink sink, bool as_stored) {
    if (const BitmapProblem problem = check_stored_rows(image, header); problem != BitmapProblem::none) {
        return problem;
    }
    // No rows: nothing to gather, and no line of the width to gather them
    // in, which would be gigabytes for a width near 2^31.
    if (row_count(header) == 0) {
        return BitmapProblem::none;
    }
    const auto width = static_cast<std::size_t>(header.width);
    const std::uint64_t stride = stored_row_bytes(header);
    const std::uint64_t rows = row_count(header);
    const std::uint8_t* first_row = image.bytes.data.get() + header.data_offset;
    const unsigned bits = header.bits_per_pixel;
    // 16-bit pixels take this path even with the default masks, since their channels are narrower
    // than a byte.
    const bool masked = bits == 16 || has_color_masks(header);
    if (as_stored && stored_color_bytes(header) != 0) {
        for (std::uint64_t r = 0; r < rows; ++r) {
            // The sink gets a pointer into the image itself. With 3 rows stored bottom first, the
            // line numbers run 2, 1, 0.
            sink(header.height < 0 ? r : rows - 1 - r, first_row + r * stride);
        }
        return BitmapProblem::none;
    }
    const ColorMasks masks = color_masks(image, header);
    // A missing colour channel reads as 0, a missing alpha as 255.
    Scale red{masks.red, 0, {}}, green{masks.green, 0, {}}, blue{masks.blue, 0, {}}, alpha{masks.alpha, 255, {}};
    ByteBuffer line;
    if (!allocate_bytes(line, 4 * std::uint64_t{width}) ||
        (masked && (!red.make() || !green.make() || !blue.make() || !alpha.make()))) {
        return BitmapProblem::out_of_memory;
    }
    // One buffer serves all rows, so the sink must use or copy a line before it returns.
    std::uint8_t* const out = line.data.get();
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint64_t y = header.height < 0 ? r : rows - 1 - r;
        const std::uint8_t* row = first_row + r * stride;
        if (!masked) {
            // Blue, green, red (and a byte not used, at 32 bits).
            const std::size_t step = bits / 8;
            for (std::size_t x = 0; x < width; ++x, row += step) {
                out[4 * x] = row[2];
                out[4 * x + 1] = row[1];
                out[4 * x + 2] = row[0];
                out[4 * x + 3] = 255;
            }
        } else {
            for (std::size_t x = 0; x < width; ++x) {
                // With the default masks, 0x4200 holds red 16, green 16 and blue 0, which become
                // 132, 132 and 0.
                const std::uint32_t pixel = bits == 16 ? read_u16(row, 2 * x) : read_u32(row, 4 * x);
                out[4 * x] = red(pixel);
                out[4 * x + 1] = green(pixel);
                out[4 * x + 2] = blue(pixel);
                out[4 * x + 3] = alpha(pixel);
            }
        }
        sink(y, out);
    }
    return BitmapProblem::none;
}
