/*
 * Compares and escapes names one byte at a time, so the bytes of longer UTF-8 sequences pass
 * through unchanged.
 */
#include "name_text.h"

#include <cstdio>

bool same_but_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string shown_name(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control byte.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}
