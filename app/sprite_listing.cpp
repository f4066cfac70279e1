#include "sprite_listing.h"

#include <utility>

namespace {

std::vector<std::pair<const char*, std::uint64_t>> named_facts(const SpriteFacts& facts) {
    return {{"WIDTH", facts.width},           {"HEIGHT", facts.height},          {"FRAMES", facts.frames},
            {"LINE_BYTES", facts.line_bytes}, {"BLOCK_BYTES", facts.block_bytes}, {"FRAME_BYTES", facts.frame_bytes},
            {"BYTES", facts.bytes}};
}

// The bytes as C array elements, 16 to a line.
void append_bytes(std::string& text, const std::vector<ByteSpan>& pieces) {
    static const char digits[] = "0123456789abcdef";
    std::uint64_t count = 0;
    for (const ByteSpan& piece : pieces) {
        for (std::size_t i = 0; i < piece.size; ++i, ++count) {
            text += count % 16 == 0 ? (count == 0 ? "    " : ",\n    ") : ", ";
            text += "0x";
            text += digits[piece.data[i] >> 4];
            text += digits[piece.data[i] & 0x0F];
        }
    }
    text += "\n";
}

}  // namespace

std::string asm_listing(const SpriteFacts& facts) {
    std::string text = "; " + facts.sprite_file + ", written by quadrelle\n";
    for (const auto& [name, value] : named_facts(facts)) {
        text += facts.prefix + "_" + name + ": EQU " + std::to_string(value) + "\n";
    }
    text += facts.prefix + "_SPRITE:\n    INCBIN \"" + facts.sprite_file + "\"\n";
    if (!facts.mask_file.empty()) {
        text += facts.prefix + "_MASK:\n    INCBIN \"" + facts.mask_file + "\"\n";
    }
    return text;
}

std::string c_listing(const SpriteFacts& facts, const std::vector<ByteSpan>& sprite, const std::vector<ByteSpan>& mask) {
    const std::string guard = "QUADRELLE_" + facts.prefix + "_H";
    std::string text = "/* " + facts.sprite_file + ", written by quadrelle */\n";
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
    if (!facts.mask_file.empty()) {
        array("MASK", mask);
    }
    text += "\n#endif\n";
    return text;
}
