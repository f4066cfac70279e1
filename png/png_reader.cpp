#include "png_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <spng.h>
#include <zlib.h>

#include "allocate_bytes.h"
#include "byte_buffer.h"
#include "grey_lines.h"
#include "picture_limits.h"

namespace {

// The longest sides of a picture that fits (picture_fits), whatever its
// width: the decoder's limits, so that no buffer is sized after a side past
// them, and no picture that fits is refused by them.
constexpr std::uint64_t widest_picture = largest_picture_pixels, highest_picture = largest_picture_pixels;
static_assert(widest_picture <= 0x7FFFFFFF, "the limits are valid PNG sides");

using SpngContext = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// A decoder over the file's bytes, with the limits on ancillary chunks
// set; a null context when out of memory.
SpngContext open_png(const FileImage& file) {
    SpngContext ctx(spng_ctx_new(0), spng_ctx_free);
    if (ctx && (spng_set_png_buffer(ctx.get(), file.bytes.data.get(), file.length) != 0 ||
                spng_set_chunk_limits(ctx.get(), largest_png_chunk, largest_png_chunk_cache) != 0)) {
        ctx.reset();
    }
    return ctx;
}

// What a libspng error means here, while IHDR is read.
PngProblem header_problem(int error) {
    switch (error) {
    case SPNG_OK:
        return PngProblem::none;
    case SPNG_ESIGNATURE:
        return PngProblem::not_png;
    case SPNG_EMEM:
        return PngProblem::out_of_memory;
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
        return PngProblem::too_large;
    default:
        return PngProblem::damaged_header;
    }
}

// What a libspng error means past IHDR.
PngProblem data_problem(int error) {
    switch (error) {
    case SPNG_OK:
        return PngProblem::none;
    case SPNG_EMEM:
        return PngProblem::out_of_memory;
    case SPNG_ECHUNK_LIMITS:
        return PngProblem::chunk_too_large;
    case SPNG_ECHUNK_UNKNOWN_CRITICAL:
        return PngProblem::unknown_critical_chunk;
    case SPNG_IO_EOF:
    case SPNG_IO_ERROR:
    case SPNG_EOF:
    case SPNG_EIDAT_TOO_SHORT:
        return PngProblem::cut_short;
    default:
        return PngProblem::damaged_data;
    }
}

// Where IHDR lies: its length at 8, its type and 13 bytes of data from 12,
// its CRC-32 of those 17 bytes at 29.
constexpr std::size_t ihdr_type_offset = 8 + 4, ihdr_crc_offset = ihdr_type_offset + 4 + 13;

std::uint32_t read_u32_big_endian(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// IHDR's fields as the file stores them, from its data at 16.
spng_ihdr stored_ihdr(const std::uint8_t* bytes) {
    const std::uint8_t* data = bytes + ihdr_type_offset + 4;
    spng_ihdr ihdr{};
    ihdr.width = read_u32_big_endian(data);
    ihdr.height = read_u32_big_endian(data + 4);
    ihdr.bit_depth = data[8];
    ihdr.color_type = data[9];
    ihdr.compression_method = data[10];
    ihdr.filter_method = data[11];
    ihdr.interlace_method = data[12];
    return ihdr;
}

// Reads IHDR (and the signature) into the context. libspng checks IHDR's
// CRC only once it reads the next chunk, where a bad one would look like
// damaged data: it is checked here, as part of the header.
//
// libspng checks every field, then counts a row's bytes in 32 bits: a
// valid picture whose rows are longer (more than 2^29 pixels wide) fails
// that count, and no chunk past IHDR can be read. Its fields are taken
// from the file then, with too_large: it is far past what converts.
PngProblem read_ihdr(spng_ctx* ctx, const FileImage& file, spng_ihdr& ihdr) {
    const int error = spng_get_ihdr(ctx, &ihdr);
    const PngProblem problem = error == SPNG_EOVERFLOW ? PngProblem::none : header_problem(error);
    if (problem != PngProblem::none) {
        return problem;
    }
    if (file.length < ihdr_crc_offset + 4) {
        return PngProblem::damaged_header;
    }
    const std::uint8_t* bytes = file.bytes.data.get();
    const uLong crc = crc32(crc32(0, nullptr, 0), bytes + ihdr_type_offset, ihdr_crc_offset - ihdr_type_offset);
    if (crc != read_u32_big_endian(bytes + ihdr_crc_offset)) {
        return PngProblem::damaged_header;
    }
    if (error == SPNG_EOVERFLOW) {
        ihdr = stored_ihdr(bytes);
        return PngProblem::too_large;
    }
    return PngProblem::none;
}

// The indices of a row of `depth` bits, a byte at a time: each byte's
// 8 / depth of them by constant shifts, then those of a last byte in part.
template <unsigned depth>
void unpack_bytes(const std::uint8_t* packed, std::uint32_t width, std::uint8_t* indices) {
    constexpr unsigned per_byte = 8 / depth, mask = (1u << depth) - 1;
    const std::uint32_t whole = width / per_byte;
    for (std::uint32_t i = 0; i < whole; ++i) {
        const std::uint8_t byte = packed[i];
        for (unsigned k = 0; k < per_byte; ++k) {
            indices[std::size_t{i} * per_byte + k] = static_cast<std::uint8_t>(byte >> (8 - depth * (k + 1)) & mask);
        }
    }
    for (std::uint32_t x = whole * per_byte; x < width; ++x) {
        indices[x] = static_cast<std::uint8_t>(packed[whole] >> (8 - depth * (x % per_byte + 1)) & mask);
    }
}

// The palette indices of a row stored at 1, 2 or 4 bits, the leftmost pixel
// in the high bits of each byte, one a byte.
void unpack_indices(const std::uint8_t* packed, std::uint32_t width, unsigned depth, std::uint8_t* indices) {
    switch (depth) {
    case 1:
        unpack_bytes<1>(packed, width, indices);
        break;
    case 2:
        unpack_bytes<2>(packed, width, indices);
        break;
    case 4:
        unpack_bytes<4>(packed, width, indices);
        break;
    default:
        std::memcpy(indices, packed, width);
    }
}

struct FreeDeleter {
    void operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }
};

// What the sink takes of a decoded row: the row itself (red, green, blue
// and alpha), its palette indices a byte each, its grey levels with their
// alpha, or its grey samples as 4-bit indices (grey_lines.h).
enum class RowKind { colours, indices, grey, grey_indices };

// How the decoder's rows are laid out: `stored` bytes a row as libspng
// gives them, `sent` bytes a row as the sink takes them (room for them,
// for grey below 8 bits).
struct RowForm {
    int format = SPNG_FMT_RGBA8;
    int flags = SPNG_DECODE_PROGRESSIVE | SPNG_DECODE_TRNS;
    RowKind kind = RowKind::colours;
    unsigned depth = 8;
    std::uint32_t width = 0;
    std::size_t stored = 0, sent = 0;
    GreyLevels grey;  // for the grey kinds; RowKind::grey's with tRNS's grey once it is read
};

RowForm row_form(const spng_ihdr& ihdr) {
    RowForm form;
    form.width = ihdr.width;
    form.depth = ihdr.bit_depth;
    if (ihdr.color_type == png_palette || ihdr.color_type == png_grey || ihdr.color_type == png_grey_alpha) {
        // The file's own rows: libspng has no 8-bit index form, and grey
        // of few levels is fastest as its own levels.
        const unsigned samples = ihdr.color_type == png_grey_alpha ? 2 : 1;
        form.format = SPNG_FMT_PNG;
        form.flags = SPNG_DECODE_PROGRESSIVE;
        form.stored = (std::size_t{ihdr.width} * samples * ihdr.bit_depth + 7) / 8;
    }
    if (ihdr.color_type == png_palette) {
        form.kind = RowKind::indices;
        form.sent = ihdr.width;
    } else if (grey_as_indices(ihdr.color_type, ihdr.bit_depth)) {
        form.kind = RowKind::grey_indices;
        form.grey = grey_levels(ihdr.color_type, ihdr.bit_depth, {});
        form.sent = 4 * form.stored;  // 4 bytes for each byte of 1 bit
    } else if (form.format == SPNG_FMT_PNG) {
        form.kind = RowKind::grey;
        form.grey = grey_levels(ihdr.color_type, ihdr.bit_depth, {});
        form.sent = std::size_t{ihdr.width} * 2;
    } else {
        form.stored = form.sent = std::size_t{ihdr.width} * 4;
    }
    return form;
}

// A decoded row as the sink takes it, in `sent` (form.sent bytes) where it
// is not the row itself.
const std::uint8_t* sent_row(const RowForm& form, const std::uint8_t* row, std::uint8_t* sent) {
    switch (form.kind) {
    case RowKind::indices:
        unpack_indices(row, form.width, form.depth, sent);
        return sent;
    case RowKind::grey:
        return grey_line(form.grey, row, form.width, sent);
    case RowKind::grey_indices:
        return grey_indices(form.grey, row, form.width, sent);
    case RowKind::colours:
        break;
    }
    return row;
}

// Decodes every row as libspng gives it, each into the buffer `into(info)`
// names (room for `row_bytes`), then hands it to `took(info, row)`, which
// says whether to go on. SPNG_EOI once the last row is decoded, the error
// that stopped it, or SPNG_OK where `took` stopped it.
template <typename Into, typename Took>
int decode_each_row(spng_ctx* ctx, std::size_t row_bytes, Into into, Took took) {
    int error = SPNG_OK;
    do {
        spng_row_info info{};
        error = spng_get_row_info(ctx, &info);
        if (error != SPNG_OK) {
            break;
        }
        std::uint8_t* row = into(info);
        error = spng_decode_row(ctx, row, row_bytes);
        if (error != SPNG_OK && error != SPNG_EOI) {
            break;
        }
        if (!took(info, row)) {
            return SPNG_OK;
        }
    } while (error == SPNG_OK);
    return error;
}

// The rows in the order libspng gives them, which for a picture without
// interlacing is the picture's: each one sent as it comes.
PngProblem send_rows_as_decoded(spng_ctx* ctx, const RowForm& form, PngRowSink sink) {
    ByteBuffer stored, sent;
    if (!allocate_bytes(stored, form.stored) || !allocate_bytes(sent, form.kind == RowKind::colours ? 0 : form.sent)) {
        return PngProblem::out_of_memory;
    }
    const int error = decode_each_row(
        ctx, form.stored, [&](const spng_row_info&) { return stored.data.get(); },
        [&](const spng_row_info& info, const std::uint8_t* row) {
            sink.take(sink.context, info.row_num, sent_row(form, row, sent.data.get()));
            return true;
        });
    return error == SPNG_EOI ? PngProblem::none : data_problem(error);
}

// The colours of an Adam7 picture of colours, each given a number as it is
// first met, while there are at most 65,536 of them: the picture is kept as
// those numbers, 2 bytes a pixel instead of 4.
struct NumberedColours {
    static constexpr std::uint32_t most = 65536;
    static constexpr std::uint32_t slots = 2 * most;  // a power of two, never more than half full
    ByteBuffer colours;                               // by number: red, green, blue, alpha, 4 bytes each
    ByteBuffer slot_colour;                           // open addressing: the colour in each slot
    ByteBuffer slot_number;                           // and its number + 1 (0: an empty slot)
    std::uint32_t count = 0;                          // the colours numbered
};

bool allocate_numbers(NumberedColours& numbered) {
    if (!allocate_bytes(numbered.colours, std::uint64_t{NumberedColours::most} * 4) ||
        !allocate_bytes(numbered.slot_colour, std::uint64_t{NumberedColours::slots} * 4) ||
        !allocate_bytes(numbered.slot_number, std::uint64_t{NumberedColours::slots} * 4)) {
        return false;
    }
    std::memset(numbered.slot_number.data.get(), 0, numbered.slot_number.size);
    return true;
}

std::uint32_t word_at(const ByteBuffer& buffer, std::uint32_t i) {
    std::uint32_t word = 0;
    std::memcpy(&word, buffer.data.get() + std::size_t{i} * 4, 4);
    return word;
}

void set_word(ByteBuffer& buffer, std::uint32_t i, std::uint32_t word) {
    std::memcpy(buffer.data.get() + std::size_t{i} * 4, &word, 4);
}

// The number of `colour`, given a new one if it has none; false when there
// would be more than `most`.
bool number_of(NumberedColours& numbered, std::uint32_t colour, std::uint16_t& number) {
    std::uint32_t slot = (colour * 0x9E3779B1u) >> 15 & (NumberedColours::slots - 1);
    for (std::uint32_t taken = 0; (taken = word_at(numbered.slot_number, slot)) != 0;
         slot = (slot + 1) & (NumberedColours::slots - 1)) {
        if (word_at(numbered.slot_colour, slot) == colour) {
            number = static_cast<std::uint16_t>(taken - 1);
            return true;
        }
    }
    if (numbered.count == NumberedColours::most) {
        return false;
    }
    number = static_cast<std::uint16_t>(numbered.count);
    set_word(numbered.colours, numbered.count++, colour);
    set_word(numbered.slot_colour, slot, colour);
    set_word(numbered.slot_number, slot, numbered.count);
    return true;
}

// Where each Adam7 pass's pixels stand in a row: the first column and the
// step between them.
constexpr std::uint32_t adam7_first_column[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t adam7_column_step[7] = {8, 8, 4, 4, 2, 2, 1};

enum class Numbered { sent, too_many_colours, failed };

using Picture = std::unique_ptr<std::uint8_t, FreeDeleter>;

// Zeroed, as libspng ORs packed pixels in. calloc gives pages that cost
// nothing until a pass writes them, so a small file that claims a large
// picture does not fill memory.
Picture zeroed_bytes(std::size_t count, std::size_t size) {
    return Picture(static_cast<std::uint8_t*>(std::calloc(count, size)));
}

// An Adam7 picture's rows. Passes 1 to 6 fill the even rows, a part each;
// pass 7 is the odd rows, each whole. So only the even rows are kept: the
// pixels of passes 1 to 6 go where `place(info)` names (room for
// form.stored bytes), then to `took(info, row)`, which says whether to go
// on. Each odd row is sent as pass 7 gives it, just after the even row above
// it (`send_kept(y)`), so that the rows go on top to bottom; the last even
// row of a picture of an odd height is sent at the end. `unpack` turns a
// decoded row into what the sink takes. SPNG_EOI once every row is sent, or
// what stopped it (SPNG_OK where `took` did).
template <typename Place, typename Took, typename SendKept, typename Unpack>
int send_interlaced_rows(spng_ctx* ctx, const RowForm& form, std::uint32_t height, PngRowSink sink, Place place,
                         Took took, SendKept send_kept, Unpack unpack) {
    ByteBuffer odd_row;
    if (!allocate_bytes(odd_row, form.stored)) {
        return SPNG_EMEM;
    }
    const int error = decode_each_row(
        ctx, form.stored, [&](const spng_row_info& info) { return info.pass == 6 ? odd_row.data.get() : place(info); },
        [&](const spng_row_info& info, const std::uint8_t* row) {
            if (info.pass != 6) {
                return took(info, row);
            }
            send_kept(info.row_num - 1);
            sink.take(sink.context, info.row_num, unpack(row));
            return true;
        });
    if (error == SPNG_EOI && height % 2 == 1) {
        send_kept(height - 1);
    }
    return error;
}

// An Adam7 picture whose even rows are kept as they are decoded: a palette
// or grey picture's as the file's own rows (at most half a byte a pixel of
// the picture, but 2 for grey and alpha of 16 bits), colours as 4 bytes a
// pixel (2 a pixel of the picture).
PngProblem send_rows_deinterlaced(spng_ctx* ctx, const RowForm& form, std::uint32_t height, PngRowSink sink) {
    const Picture even_rows = zeroed_bytes((height + 1) / 2, form.stored);
    ByteBuffer sent;
    if (!even_rows || !allocate_bytes(sent, form.kind == RowKind::colours ? 0 : form.sent)) {
        return PngProblem::out_of_memory;
    }
    const auto unpack = [&](const std::uint8_t* row) { return sent_row(form, row, sent.data.get()); };
    const auto kept_row = [&](std::uint32_t y) { return even_rows.get() + std::size_t{y / 2} * form.stored; };
    const int error = send_interlaced_rows(
        ctx, form, height, sink, [&](const spng_row_info& info) { return kept_row(info.row_num); },
        [](const spng_row_info&, const std::uint8_t*) { return true; },
        [&](std::uint32_t y) { sink.take(sink.context, y, unpack(kept_row(y))); }, unpack);
    return error == SPNG_EOI ? PngProblem::none : data_problem(error);
}

// An Adam7 picture of colours whose even rows are kept as the numbers of
// their colours, 2 bytes a pixel (a byte a pixel of the picture), and sent
// as red, green, blue and alpha. too_many_colours when they have more than
// NumberedColours::most, with nothing sent: the caller decodes it again,
// keeping the colours themselves.
Numbered send_numbered_rows(spng_ctx* ctx, const RowForm& form, std::uint32_t height, PngRowSink sink,
                            PngProblem& problem) {
    NumberedColours numbered;
    ByteBuffer row, sent;
    const Picture numbers = zeroed_bytes(std::size_t{(height + 1) / 2} * form.width, 2);
    if (!numbers || !allocate_bytes(row, form.stored) || !allocate_bytes(sent, form.stored) ||
        !allocate_numbers(numbered)) {
        problem = PngProblem::out_of_memory;
        return Numbered::failed;
    }
    bool too_many = false;
    const auto number_row = [&](const spng_row_info& info, const std::uint8_t* decoded) {
        std::uint8_t* line = numbers.get() + std::size_t{info.row_num / 2} * form.width * 2;
        const unsigned pass = static_cast<unsigned>(info.pass);
        for (std::uint32_t x = adam7_first_column[pass]; x < form.width; x += adam7_column_step[pass]) {
            std::uint32_t colour = 0;
            std::memcpy(&colour, decoded + std::size_t{x} * 4, 4);
            std::uint16_t number = 0;
            if (!number_of(numbered, colour, number)) {
                too_many = true;
                return false;
            }
            std::memcpy(line + std::size_t{x} * 2, &number, 2);
        }
        return true;
    };
    const auto send_kept = [&](std::uint32_t y) {
        const std::uint8_t* line = numbers.get() + std::size_t{y / 2} * form.width * 2;
        for (std::uint32_t x = 0; x < form.width; ++x) {
            std::uint16_t number = 0;
            std::memcpy(&number, line + std::size_t{x} * 2, 2);
            std::memcpy(sent.data.get() + std::size_t{x} * 4, numbered.colours.data.get() + std::size_t{number} * 4, 4);
        }
        sink.take(sink.context, y, sent.data.get());
    };
    const int error = send_interlaced_rows(
        ctx, form, height, sink, [&](const spng_row_info&) { return row.data.get(); }, number_row, send_kept,
        [](const std::uint8_t* decoded) { return decoded; });
    if (too_many) {
        return Numbered::too_many_colours;
    }
    if (error != SPNG_EOI) {
        problem = data_problem(error);
        return Numbered::failed;
    }
    return Numbered::sent;
}

}  // namespace

bool has_png_signature(const FileImage& file) {
    return file.length >= png_signature.size() &&
           std::memcmp(file.bytes.data.get(), png_signature.data(), png_signature.size()) == 0;
}

PngProblem read_png_header(const FileImage& file, PngHeader& header) {
    if (!has_png_signature(file)) {
        return PngProblem::not_png;
    }
    const SpngContext ctx = open_png(file);
    if (!ctx) {
        return PngProblem::out_of_memory;
    }
    spng_ihdr ihdr{};
    // A picture too large for libspng to read past IHDR still has a header.
    const PngProblem problem = read_ihdr(ctx.get(), file, ihdr);
    if (problem != PngProblem::none && problem != PngProblem::too_large) {
        return problem;
    }
    header = {ihdr.width, ihdr.height, ihdr.bit_depth, ihdr.color_type, ihdr.interlace_method, file.length};
    return PngProblem::none;
}

PngProblem read_png_colours(const FileImage& file, PngColours& colours) {
    if (!has_png_signature(file)) {
        return PngProblem::not_png;
    }
    const SpngContext ctx = open_png(file);
    if (!ctx) {
        return PngProblem::out_of_memory;
    }
    spng_ihdr ihdr{};
    PngProblem problem = read_ihdr(ctx.get(), file, ihdr);
    if (problem != PngProblem::none) {
        return problem;
    }
    colours = {};
    spng_plte plte{};
    int error = spng_get_plte(ctx.get(), &plte);
    if (error == SPNG_OK) {
        colours.palette_count = plte.n_entries;
        for (std::uint32_t i = 0; i < plte.n_entries && i < colours.palette.size(); ++i) {
            colours.palette[i] = {plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue, 255};
        }
    } else if (error != SPNG_ECHUNKAVAIL) {
        return data_problem(error);
    }
    spng_trns trns{};
    error = spng_get_trns(ctx.get(), &trns);
    if (error == SPNG_OK) {
        if (ihdr.color_type == png_palette) {
            colours.palette_alpha = true;
            for (std::uint32_t i = 0; i < trns.n_type3_entries && i < colours.palette_count; ++i) {
                colours.palette[i].alpha = trns.type3_alpha[i];
            }
        } else {
            colours.key = {true, trns.gray, trns.red, trns.green, trns.blue};
        }
    } else if (error != SPNG_ECHUNKAVAIL) {
        return data_problem(error);
    }
    return PngProblem::none;
}

namespace {

// The pixels, as decode_png_rows gives them. An Adam7 picture of colours is
// kept as the numbers of its colours while `numbered` and it has few enough
// (at most 65,536, which every drawn picture has); else whole, 4 bytes a
// pixel.
PngProblem decode_rows(const FileImage& file, PngRowSink sink, bool numbered) {
    if (!has_png_signature(file)) {
        return PngProblem::not_png;
    }
    const SpngContext ctx = open_png(file);
    if (!ctx || spng_set_image_limits(ctx.get(), widest_picture, highest_picture) != 0) {
        return PngProblem::out_of_memory;
    }
    spng_ihdr ihdr{};
    PngProblem problem = read_ihdr(ctx.get(), file, ihdr);
    if (problem != PngProblem::none) {
        return problem;
    }
    RowForm form = row_form(ihdr);
    problem = data_problem(spng_decode_image(ctx.get(), nullptr, 0, form.format, form.flags));
    if (problem != PngProblem::none) {
        return problem;
    }
    spng_trns trns{};
    if (form.kind == RowKind::grey && spng_get_trns(ctx.get(), &trns) == SPNG_OK) {
        form.grey = grey_levels(ihdr.color_type, ihdr.bit_depth, {true, trns.gray, 0, 0, 0});
    }
    if (ihdr.interlace_method == SPNG_INTERLACE_NONE) {
        problem = send_rows_as_decoded(ctx.get(), form, sink);
    } else if (form.kind != RowKind::colours || !numbered) {
        problem = send_rows_deinterlaced(ctx.get(), form, ihdr.height, sink);
    } else if (send_numbered_rows(ctx.get(), form, ihdr.height, sink, problem) == Numbered::too_many_colours) {
        // More colours than numbers: decoded again, whole, 4 bytes a pixel.
        return decode_rows(file, sink, false);
    }
    if (problem != PngProblem::none) {
        return problem;
    }
    // The chunks after the pixels, up to IEND.
    return data_problem(spng_decode_chunks(ctx.get()));
}

}  // namespace

PngProblem decode_png_rows(const FileImage& file, PngRowSink sink) { return decode_rows(file, sink, true); }
