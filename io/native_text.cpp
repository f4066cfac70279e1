/*
 * Converts names between UTF-16 and the 8-bit form in one pass each way, keeping no state between
 * calls. Going out, surrogate pairs are joined before append_code_point encodes them; coming back,
 * each sequence is decoded, checked and split into a pair again where needed. Neither direction
 * reports failure.
 */
#include "native_text.h"

namespace {

// Surrogates are not refused here, which lets a lone one through as three bytes. U+20AC becomes E2
// 82 AC.
void append_code_point(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string utf8_from_utf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        append_code_point(out, c);  // a lone surrogate as its own 3 bytes
    }
    return out;
}

std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The sequence's length from its lead byte: 0 for a byte that leads
        // none (a continuation byte 80-BF; C0 and C1, which lead only
        // overlong forms; F5-FF, which would lead values past U+10FFFF).
        unsigned length = byte < 0x80 ? 1 : byte < 0xC2 ? 0 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF5 ? 4 : 0;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        for (unsigned k = 1; k < length; ++k) {
            // Past the end the byte counts as 0, which is no continuation byte, so a sequence cut
            // short is rejected without reading beyond the text.
            const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and values past U+10FFFF are not valid.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // E0 80 80 decodes to 0, below 0x800, and is refused. ED A0 80 decodes to 0xD800 and
        // passes, as lone surrogates must survive.
        if (length == 0 || c < smallest[length] || c > 0x10FFFF) {
            out += u'\uFFFD';
            // Only the lead byte is dropped, so the bytes after it are tried afresh: E2 41 gives
            // U+FFFD, then A.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600: the upper bits 0x3D give D83D, the lower ten, 0x200,
            // give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}
