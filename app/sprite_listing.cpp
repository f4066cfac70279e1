#include "sprite_listing.h"

#include <array>
#include <cstring>
#include <utility>

#include "sprite_name.h"

namespace {

std::vector<std::pair<const char*, std::uint64_t>> named_facts(const SpriteFacts& facts) {
    return {{"WIDTH", facts.width},           {"HEIGHT", facts.height},          {"FRAMES", facts.frames},
            {"LINE_BYTES", facts.line_bytes}, {"BLOCK_BYTES", facts.block_bytes}, {"FRAME_BYTES", facts.frame_bytes},
            {"BYTES", facts.bytes}};
}

static_assert(sizeof "_BLOCK_BYTES" - 1 + listing_part_most <= listing_name_most &&
                  sizeof "_FRAME_BYTES" - 1 + listing_part_most <= listing_name_most &&
                  sizeof "QUADRELLE__H" - 1 + listing_part_most <= listing_name_most,
              "a listing's longest names fit");

// One array element as the header writes it within a line: "0xHH, ".
constexpr std::size_t element_chars = 6;
constexpr std::size_t elements_a_line = 16;
constexpr const char indent[] = "    ";
constexpr std::size_t indent_chars = sizeof indent - 1;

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

// The text of `count` bytes as append_bytes writes them.
std::uint64_t bytes_text_size(std::uint64_t count) {
    if (count == 0) {
        return 1;
    }
    const std::uint64_t lines = (count + elements_a_line - 1) / elements_a_line;
    return count * element_chars + lines * indent_chars - 1;
}

// The bytes as C array elements, 16 to a line: "    0x00, 0x01, ...,
// 0x0f,\n    0x10, ... 0xHH\n". Each element is copied whole from its
// ready text into room made for all of them; a line's last one ends in
// '\n', and the array's last one loses its comma.
void append_bytes(std::string& text, const std::vector<ByteSpan>& pieces) {
    const std::size_t start = text.size();
    const std::uint64_t size = bytes_text_size(byte_count(pieces));
    text.resize(start + size + 1);  // the last element's text whole, then cut
    char* out = text.data() + start;
    std::size_t column = 0;
    for (const ByteSpan& piece : pieces) {
        for (std::size_t i = 0; i < piece.size; ++i) {
            if (column == 0) {
                std::memcpy(out, indent, indent_chars);
                out += indent_chars;
            }
            std::memcpy(out, element_texts[piece.data[i]].data(), element_chars);
            out += element_chars;
            if (++column == elements_a_line) {
                out[-1] = '\n';
                column = 0;
            }
        }
    }
    if (out == text.data() + start) {
        *out = '\n';
    } else {
        out[-2] = '\n';  // "0xHH, " or "0xHH,\n" becomes "0xHH\n"
    }
    text.resize(start + size);
}

std::string incbin_path(const SpriteFacts& facts, const std::string& file) {
    if (facts.incbin_dir.empty()) {
        return file;
    }
    return facts.incbin_dir + (facts.incbin_dir.ends_with('/') ? "" : "/") + file;
}

}  // namespace

bool fits_listing_string(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

std::string asm_listing(const SpriteFacts& facts) {
    std::string text = "; " + facts.sprite_file + ", written by quadrelle\n";
    for (const auto& [name, value] : named_facts(facts)) {
        text += facts.prefix + "_" + name + ": EQU " + std::to_string(value) + "\n";
    }
    text += facts.prefix + "_SPRITE:\n    INCBIN \"" + incbin_path(facts, facts.sprite_file) + "\"\n";
    if (!facts.mask_file.empty()) {
        text += facts.prefix + "_MASK:\n    INCBIN \"" + incbin_path(facts, facts.mask_file) + "\"\n";
    }
    return text;
}

std::string c_listing(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask) {
    const bool with_mask = !facts.mask_file.empty();
    const std::string guard = header_guard(facts.sprite_file);
    std::string text;
    // The comment, the guard, the facts and the arrays' heads take under
    // 2048 characters, whatever the names.
    text.reserve(2048 + bytes_text_size(byte_count(sprite)) + (with_mask ? bytes_text_size(byte_count(mask)) : 0));
    text += "/* " + facts.sprite_file + ", written by quadrelle */\n";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    for (const auto& [name, value] : named_facts(facts)) {
        text += "#define " + facts.prefix + "_" + name + " " + std::to_string(value) + "\n";
    }
    const auto array = [&](const char* name, const std::vector<ByteSpan>& pieces) {
        text += "\nstatic const unsigned char " + facts.prefix + "_" + name + "[" + facts.prefix + "_BYTES] = {\n";
        append_bytes(text, pieces);
        text += "};\n";
    };
    array("SPRITE", sprite);
    if (with_mask) {
        array("MASK", mask);
    }
    text += "\n#endif\n";
    return text;
}
