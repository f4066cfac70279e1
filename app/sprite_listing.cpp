/*
 * Turns a sprite's facts into an assembler listing or a C header, made piece by piece so that
 * large arrays need not be held as text. asm_listing_text and c_listing_text lay out a list of
 * parts: literal text, runs of bytes, and tables of offsets. fill_listing then walks the list,
 * making bytes and offsets one line at a time, and is called until it returns 0. ListingText is
 * both the list and the cursor, so one object serves one pass. Byte parts hold spans and tables
 * hold a pointer to stored_of, so the data behind them must live until the last call.
 */
#include "sprite_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

#include "screen_file.h"
#include "sprite_name.h"

namespace {

// The order here is the order of the lines in both listings. The packed sizes are named when they
// are not zero, the same test by which c_listing_text picks the name for an array's size, so that
// name is defined whenever it is used.
std::vector<std::pair<const char*, std::uint64_t>> named_facts(const SpriteFacts& facts) {
    std::vector<std::pair<const char*, std::uint64_t>> named{{"WIDTH", facts.width},
                                                             {"FRAME_WIDTH", facts.frame_width},
                                                             {"HEIGHT", facts.height},
                                                             {"FRAMES", facts.frames},
                                                             {"LINE_BYTES", facts.line_bytes},
                                                             {"BLOCK_BYTES", facts.block_bytes},
                                                             {"FRAME_BYTES", facts.frame_bytes},
                                                             {"BYTES", facts.bytes},
                                                             {"HEADER_BYTES", facts.header_bytes},
                                                             {"LAYOUT", facts.layout},
                                                             {"INTERLEAVED", facts.interleaved},
                                                             {"SHIFTS", facts.shifts},
                                                             {"STORED", facts.stored}};
    if (facts.packed_bytes != 0) {
        named.push_back({"PACKED_BYTES", facts.packed_bytes});
    }
    if (facts.packed_mask != 0) {
        named.push_back({"PACKED_MASK", facts.packed_mask});
    }
    return named;
}

// A screen's facts: the name, the value, whether it is an address (shown in
// hexadecimal).
struct ScreenFact {
    std::string name;
    std::uint64_t value;
    bool address;
};

// A screen gets this shorter list in place of named_facts: no frames, shifts or layout, but one
// numbered address for each entry of screen_block_addresses, from ADDRESS_0 on.
std::vector<ScreenFact> screen_facts(const SpriteFacts& facts) {
    std::vector<ScreenFact> named{{"BLOCK_BYTES", facts.block_bytes, false}, {"BYTES", facts.bytes, false}};
    if (facts.packed_bytes != 0) {
        named.push_back({"PACKED_BYTES", facts.packed_bytes, false});
    }
    for (std::size_t k = 0; k < screen_block_addresses.size(); ++k) {
        named.push_back({"ADDRESS_" + std::to_string(k), screen_block_addresses[k], true});
    }
    return named;
}

// An address as both assemblers read it, "0C000h", or as C does, "0xC000".
std::string address_text(std::uint64_t address, bool for_c) {
    char text[16];
    // Five digits give a four-digit address a leading zero: C000h would read as a name, since an
    // assembler's number must begin with a digit. So 0xC000 becomes "0C000h" and 0x4000 "04000h".
    std::snprintf(text, sizeof text, for_c ? "0x%04llX" : "%05llXh", static_cast<unsigned long long>(address));
    return text;
}

// sizeof counts a literal's closing zero, hence each - 1. A new name longer than these needs its
// own line here.
static_assert(sizeof "_HEADER_BYTES" - 1 + listing_prefix_most <= listing_name_most &&
                  sizeof "_FRAME_OFFSET" - 1 + listing_prefix_most <= listing_name_most &&
                  sizeof "_PACKED_BYTES" - 1 + listing_prefix_most <= listing_name_most &&
                  sizeof "_PACKED_SIZES" - 1 + listing_prefix_most <= listing_name_most &&
                  sizeof "_FRAME_TABLE" - 1 + listing_prefix_most <= listing_name_most &&
                  sizeof "QUADRELLE__H" - 1 + listing_part_most <= listing_name_most,
              "a listing's longest names fit");

// One array element as the header writes it within a line: "0xHH, ".
constexpr std::size_t element_chars = 6;
constexpr std::size_t elements_a_line = 16;
constexpr const char indent[] = "    ";
constexpr std::size_t indent_chars = sizeof indent - 1;

// 4 characters of indent and 16 elements of 6 make 100. The line end needs no room of its own, as
// it replaces the last element's space.
static_assert(c_listing_line_most == indent_chars + elements_a_line * element_chars, "a whole line fits");

// A frame table's line: at most 8 offsets after "    DW ".
constexpr std::size_t offsets_a_line = 8;
constexpr const char asm_table_head[] = "    DW ";
// The widest 64-bit number has 20 digits, so 8 of them with ", " take 176 characters, and the head
// 7 more: 183. The last number has no ", " after it, which leaves two places for a comma and the
// line end.
static_assert(sizeof asm_table_head - 1 + offsets_a_line * (sizeof "18446744073709551615, " - 1) <= listing_line_most &&
                  c_listing_line_most <= listing_line_most,
              "a line of offsets fits, and a line of bytes");

// Built at compile time, so that writing an element is a copy of fixed length with no formatting:
// byte 0x2A is ready as "0x2a, ".
constexpr std::array<std::array<char, element_chars>, 256> element_texts = [] {
    const char digits[] = "0123456789abcdef";
    std::array<std::array<char, element_chars>, 256> texts{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        texts[byte] = {'0', 'x', digits[byte >> 4], digits[byte & 0x0F], ',', ' '};
    }
    return texts;
}();

std::uint64_t byte_count(const std::vector<ByteSpan>& pieces) {
    std::uint64_t count = 0;
    for (const ByteSpan& piece : pieces) {
        count += piece.size;
    }
    return count;
}

// The next line of the array's elements at `out`, 16 to a line: "    0x00,
// 0x01, ..., 0x0f,\n", the last line "    0x10, ... 0xHH\n". Each element
// is copied whole from its ready text; a line's last one ends in '\n', and
// the array's last one loses its comma. Returns the line's characters.
std::size_t make_bytes_line(ListingText& text, const ListingPart& part, std::uint8_t* out) {
    // text.at counts the elements done in this part, while span and in_span say where the next
    // byte lies. With 18 bytes in spans of 10 and 8, the first line takes 10 and 6, and the second
    // takes the last 2 and is 15 characters long.
    const std::uint64_t left = part.count - text.at;
    const std::size_t count = left < elements_a_line ? static_cast<std::size_t>(left) : elements_a_line;
    std::uint8_t* end = out;
    std::memcpy(end, indent, indent_chars);
    end += indent_chars;
    for (std::size_t made = 0; made < count;) {
        // A loop and not a single test, so that empty spans are skipped too. It cannot run past
        // the last span, because part.count is the sum of the span sizes and at least one element
        // is still due.
        while (text.in_span == part.bytes[text.span].size) {
            ++text.span;
            text.in_span = 0;
        }
        const ByteSpan& span = part.bytes[text.span];
        const std::size_t here = std::min(count - made, span.size - text.in_span);
        for (const std::uint8_t* byte = span.data + text.in_span; byte != span.data + text.in_span + here; ++byte) {
            std::memcpy(end, element_texts[*byte].data(), element_chars);
            end += element_chars;
        }
        text.in_span += here;
        made += here;
    }
    text.at += count;
    // A full line's last space becomes the line end. A shorter line can only be the array's last,
    // which the next test finishes.
    if (count == elements_a_line) {
        end[-1] = '\n';
    }
    // When the last line is also a full one, both tests apply: the comma becomes the line end and
    // the second line end is cut off, leaving 99 characters of the 100.
    if (text.at == part.count) {
        end[-2] = '\n';  // "0xHH, " or "0xHH,\n" becomes "0xHH\n"
        --end;
    }
    return static_cast<std::size_t>(end - out);
}

// Without a table, or with an empty one, each copy is its own stored frame.
bool has_table(const std::vector<std::uint32_t>* stored_of) { return stored_of != nullptr && !stored_of->empty(); }

// What a table holds for entry `copy`, of the stored frame it is: its
// offset, frame_bytes each; with packed frames (`starts`), its stream's
// start, or with `sizes` its stream's length.
std::uint64_t entry_of(const std::vector<std::uint32_t>* stored_of, std::uint64_t frame_bytes,
                       const std::vector<std::uint64_t>* starts, bool sizes, std::uint64_t copy) {
    // With stored_of {0, 1, 0} and frames of 64 bytes, entry 2 is stored frame 0 and its offset is
    // 0, while entry 1 has 64.
    const std::uint64_t stored = has_table(stored_of) ? (*stored_of)[copy] : copy;
    if (starts == nullptr || starts->empty()) {
        return stored * frame_bytes;
    }
    // `starts` needs one value more than there are stored frames, the end of the last stream. With
    // {0, 40, 100}, stored frame 1 starts at 40 and is 60 long.
    return sizes ? (*starts)[stored + 1] - (*starts)[stored] : (*starts)[stored];
}

// The next line of the frame table at `out`: the part's line head, then at
// most 8 offsets in decimal, ", " between them; between lines, a comma for
// C. Returns the line's characters.
std::size_t make_offsets_line(ListingText& text, const ListingPart& part, std::uint8_t* out) {
    const std::uint64_t left = part.count - text.at;
    const std::size_t count = left < offsets_a_line ? static_cast<std::size_t>(left) : offsets_a_line;
    char* const start = reinterpret_cast<char*>(out);
    char* end = start;
    const std::size_t head = std::strlen(part.line_head);
    std::memcpy(end, part.line_head, head);
    end += head;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            *end++ = ',';
            *end++ = ' ';
        }
        const std::uint64_t offset = entry_of(part.stored_of, part.frame_bytes, &part.starts, part.sizes, text.at + i);
        // The limit is counted from the line's start, so `out` must have room for
        // listing_line_most characters, however few are left to write. to_chars adds no closing
        // zero.
        end = std::to_chars(end, start + listing_line_most, offset).ptr;
    }
    text.at += count;
    // A C initializer runs on over its lines and needs the comma; in the assembler each line is a
    // DW of its own, where a trailing comma would be wrong.
    if (text.at < part.count && part.comma_at_line_end) {
        *end++ = ',';
    }
    *end++ = '\n';
    return static_cast<std::size_t>(end - start);
}

// For bytes and offsets parts only, with listing_line_most characters of room at `out`. It moves
// text.at on, and leaves the step to the next part to fill_listing.
std::size_t make_line(ListingText& text, const ListingPart& part, std::uint8_t* out) {
    return part.kind == ListingPartKind::bytes ? make_bytes_line(text, part, out) : make_offsets_line(text, part, out);
}

// The held line is deliberately not reset: a part's last line may still wait in text.line when the
// cursor moves on.
void next_part(ListingText& text) {
    ++text.part;
    text.at = 0;
    text.span = 0;
    text.in_span = 0;
}

// Adds a text after the last part, in it when it is a text too.
void add_text(std::vector<ListingPart>& parts, const std::string& text) {
    if (parts.empty() || parts.back().kind != ListingPartKind::text) {
        parts.push_back({});
    }
    parts.back().text += text;
}

// The bytes as an array's elements; none at all is an empty line.
void add_bytes(std::vector<ListingPart>& parts, const std::vector<ByteSpan>& bytes) {
    const std::uint64_t count = byte_count(bytes);
    // make_bytes_line needs at least one element, as it ends the array by overwriting that
    // element's comma, so an empty array must not become a bytes part.
    if (count == 0) {
        add_text(parts, "\n");
        return;
    }
    ListingPart part;
    part.kind = ListingPartKind::bytes;
    part.bytes = bytes;
    part.count = count;
    parts.push_back(std::move(part));
}

// A table's lines, each after `line_head`: the frame table, or with packed
// frames a table of `starts` (the starts, or the lengths with `sizes`).
void add_offsets(std::vector<ListingPart>& parts, const SpriteFacts& facts, const char* line_head,
                 bool comma_at_line_end, const std::vector<std::uint64_t>* starts = nullptr, bool sizes = false) {
    ListingPart part;
    part.kind = ListingPartKind::offsets;
    part.count = frame_table_size(facts);
    // Kept as a pointer, so it must be a lasting string; the callers pass the constants above.
    // stored_of is a pointer too, while the starts are copied into the part.
    part.line_head = line_head;
    part.comma_at_line_end = comma_at_line_end;
    part.stored_of = facts.stored_of;
    part.frame_bytes = facts.frame_bytes;
    // Without `starts` the frames' own are taken. If those are empty as well, entry_of falls back
    // to multiples of frame_bytes.
    part.starts = starts != nullptr ? *starts : facts.packed_starts;
    part.sizes = sizes;
    // An empty table adds no part, since make_offsets_line would print a line head with no number
    // after it.
    if (part.count == 0) {
        return;
    }
    parts.push_back(std::move(part));
}

std::string incbin_path(const SpriteFacts& facts, const std::string& file) {
    if (facts.incbin_dir.empty()) {
        return file;
    }
    // A slash is added unless the directory ends in one: "gfx" and "gfx/" both give "gfx/NAME".
    return facts.incbin_dir + (facts.incbin_dir.ends_with('/') ? "" : "/") + file;
}

}  // namespace

// One entry for each shift of each frame, counted before repeats are dropped, so repeats share a
// stored frame but keep their own entries.
std::uint64_t frame_table_size(const SpriteFacts& facts) { return facts.frames * facts.shifts; }

// `copy` must be below frame_table_size. The value comes from entry_of, as do those of the printed
// table, so the two cannot differ.
std::uint64_t frame_offset(const SpriteFacts& facts, std::uint64_t copy) {
    return entry_of(facts.stored_of, facts.frame_bytes, &facts.packed_starts, false, copy);
}

// The largest value that a table of the listing has to hold, lengths included. The tables are DW
// and unsigned short, so this number tells whether their entries are wide enough.
std::uint64_t largest_frame_offset(const SpriteFacts& facts) {
    std::uint64_t largest = 0;
    if (!facts.packed_starts.empty()) {
        // Every stored frame is some entry's; the tables hold their starts
        // and lengths, the mask's too.
        for (const std::vector<std::uint64_t>* starts : {&facts.packed_starts, &facts.mask_starts}) {
            // The last value is an end and no frame's start, so it counts only towards a length.
            // For {0, 40, 100} the candidates are 0, 40, 40 and 60, and the answer is 60, not 100.
            for (std::size_t k = 0; k + 1 < starts->size(); ++k) {
                largest = std::max({largest, (*starts)[k], (*starts)[k + 1] - (*starts)[k]});
            }
        }
        return largest;
    }
    if (!has_table(facts.stored_of)) {
        const std::uint64_t size = frame_table_size(facts);
        // Offsets rise with the entry here, so the last is the largest. The test for 0 keeps size
        // - 1 from wrapping round to a huge entry.
        return size == 0 ? 0 : frame_offset(facts, size - 1);
    }
    for (const std::uint32_t stored : *facts.stored_of) {
        largest = std::max<std::uint64_t>(largest, stored);
    }
    return largest * facts.frame_bytes;
}

bool fits_listing_string(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and count as a control
        // character; as unsigned it passes. The quote and the backslash are refused because they
        // would end or alter a quoted string.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

ListingText asm_listing_text(const SpriteFacts& facts) {
    ListingText text;
    std::vector<ListingPart>& parts = text.parts;
    add_text(parts, "; " + facts.sprite_file + ", written by quadrelle\n");
    // A screen's listing ends in this branch: it has no frame table and no mask, just its facts
    // and the file.
    if (facts.screen) {
        for (const ScreenFact& fact : screen_facts(facts)) {
            add_text(parts, facts.prefix + "_" + fact.name + ": EQU " +
                                (fact.address ? address_text(fact.value, false) : std::to_string(fact.value)) + "\n");
        }
        add_text(parts, facts.prefix + "_SCREEN:\n    INCBIN \"" + incbin_path(facts, facts.sprite_file) + "\"\n");
        return text;
    }
    for (const auto& [name, value] : named_facts(facts)) {
        add_text(parts, facts.prefix + "_" + name + ": EQU " + std::to_string(value) + "\n");
    }
    add_text(parts, facts.prefix + "_FRAME_TABLE:\n");
    add_offsets(parts, facts, asm_table_head, false);
    // Packed streams differ in length, so their lengths need a table beside their starts. The mask
    // is packed apart from the sprite and gets its own pair.
    if (!facts.packed_starts.empty()) {
        add_text(parts, facts.prefix + "_PACKED_SIZES:\n");
        add_offsets(parts, facts, asm_table_head, false, &facts.packed_starts, true);
        if (!facts.mask_file.empty()) {
            add_text(parts, facts.prefix + "_MASK_TABLE:\n");
            add_offsets(parts, facts, asm_table_head, false, &facts.mask_starts, false);
            add_text(parts, facts.prefix + "_MASK_SIZES:\n");
            add_offsets(parts, facts, asm_table_head, false, &facts.mask_starts, true);
        }
    }
    add_text(parts, facts.prefix + "_SPRITE:\n    INCBIN \"" + incbin_path(facts, facts.sprite_file) + "\"\n");
    if (!facts.mask_file.empty()) {
        add_text(parts, facts.prefix + "_MASK:\n    INCBIN \"" + incbin_path(facts, facts.mask_file) + "\"\n");
    }
    return text;
}

ListingText c_listing_text(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite,
                           const std::vector<ByteSpan>& mask) {
    const std::string guard = header_guard(facts.sprite_file);
    ListingText text;
    std::vector<ListingPart>& parts = text.parts;
    add_text(parts, "/* " + facts.sprite_file + ", written by quadrelle */\n");
    add_text(parts, "#ifndef " + guard + "\n#define " + guard + "\n\n");
    if (facts.screen) {
        for (const ScreenFact& fact : screen_facts(facts)) {
            add_text(parts, "#define " + facts.prefix + "_" + fact.name + " " +
                                (fact.address ? address_text(fact.value, true) : std::to_string(fact.value)) + "\n");
        }
    } else {
        for (const auto& [name, value] : named_facts(facts)) {
            add_text(parts, "#define " + facts.prefix + "_" + name + " " + std::to_string(value) + "\n");
        }
        // The array's length is written as FRAMES * SHIFTS, the product that frame_table_size
        // counts, so the definitions above must come first and the number of elements agrees with
        // them.
        const auto table = [&](const char* name, const std::vector<std::uint64_t>* starts, bool sizes) {
            add_text(parts, "\nstatic const unsigned short " + facts.prefix + "_" + name + "[" + facts.prefix +
                                "_FRAMES * " + facts.prefix + "_SHIFTS] = {\n");
            add_offsets(parts, facts, indent, true, starts, sizes);
            add_text(parts, "};\n");
        };
        // packed_starts may be empty here; the table then holds plain frame offsets under the same
        // name.
        table("FRAME_OFFSET", &facts.packed_starts, false);
        if (!facts.packed_starts.empty()) {
            table("PACKED_SIZES", &facts.packed_starts, true);
            if (!facts.mask_file.empty()) {
                table("MASK_OFFSET", &facts.mask_starts, false);
                table("MASK_SIZES", &facts.mask_starts, true);
            }
        }
    }
    const auto array = [&](const char* name, const char* size, const std::vector<ByteSpan>& bytes) {
        add_text(parts, "\nstatic const unsigned char " + facts.prefix + "_" + name + "[" + facts.prefix + "_" + size +
                            "] = {\n");
        add_bytes(parts, bytes);
        add_text(parts, "};\n");
    };
    // The size is named, not written as a number, so the spans must hold exactly as many bytes as
    // the fact says: the packed size when there is one, else the plain one.
    array(facts.screen ? "SCREEN" : "SPRITE", facts.packed_bytes != 0 ? "PACKED_BYTES" : "BYTES", sprite);
    if (!facts.mask_file.empty()) {
        array("MASK", facts.packed_mask != 0 ? "PACKED_MASK" : "BYTES", mask);
    }
    add_text(parts, "\n#endif\n");
    return text;
}

std::size_t fill_listing(void* context, std::uint8_t* buffer, std::size_t capacity) {
    ListingText& text = *static_cast<ListingText*>(context);
    std::size_t put = 0;
    while (put < capacity) {
        // The rest of a held line goes out first, before the test for the end of the parts;
        // otherwise the last line of the text could be lost when a buffer ends within it.
        if (text.line_at < text.line_size) {
            const std::size_t count = std::min(text.line_size - text.line_at, capacity - put);
            std::memcpy(buffer + put, text.line + text.line_at, count);
            text.line_at += count;
            put += count;
            continue;
        }
        if (text.part == text.parts.size()) {
            break;
        }
        const ListingPart& part = text.parts[text.part];
        // Text can be cut at any character, so it is copied straight from the part, as much as
        // fits. For text, at counts characters.
        if (part.kind == ListingPartKind::text) {
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(part.text.size() - text.at, capacity - put));
            std::memcpy(buffer + put, part.text.data() + text.at, count);
            text.at += count;
            put += count;
        } else if (capacity - put >= listing_line_most) {
            put += make_line(text, part, buffer + put);
        } else {
            // Too little room for the longest line, so the line is made aside and handed out in
            // pieces: with 50 bytes left, a line of 100 characters goes half now and half in the
            // next call. The buffer is thus filled to its capacity until the text ends.
            text.line_size = make_line(text, part, text.line);
            text.line_at = 0;
        }
        // at is compared with characters for text and with elements for the other kinds. An empty
        // text is passed over here at once, so it cannot hold up the loop.
        if (text.at == (part.kind == ListingPartKind::text ? part.text.size() : part.count)) {
            next_part(text);
        }
    }
    return put;
}

// The text is taken by value, because reading moves its cursor; the caller's copy stays at its
// start. A chunk of 0 bytes gives an empty string, as fill_listing then puts nothing.
std::string whole_text(ListingText text, std::size_t chunk_bytes) {
    std::string whole;
    std::vector<std::uint8_t> chunk(chunk_bytes);
    while (const std::size_t made = fill_listing(&text, chunk.data(), chunk.size())) {
        whole.append(reinterpret_cast<const char*>(chunk.data()), made);
    }
    return whole;
}

std::string asm_listing(const SpriteFacts& facts) { return whole_text(asm_listing_text(facts), 64 * 1024); }

// chunk_bytes changes how the text is cut on its way, not its characters; a small one sends the
// array lines through the held line.
std::string c_listing(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask,
                      std::size_t chunk_bytes) {
    return whole_text(c_listing_text(facts, sprite, mask), chunk_bytes);
}
