#pragma once

#include <string>
#include <string_view>

// Names as texts, the same in both programs: compared with the case of
// ASCII letters folded, and shown on a terminal.

// The lower-case form of an ASCII capital; every other byte as it is (the
// bytes of a longer UTF-8 sequence are never ASCII, so a name's other
// characters are left alone).
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the texts are the same but for the case of ASCII letters.
bool same_but_ascii_case(std::string_view a, std::string_view b);

// A name as it is printed: each control byte (below 0x20, and 0x7F) as
// "\xHH", upper-case hexadecimal, so that a name can never drive the
// terminal it is printed on; every other byte as it is.
std::string shown_name(std::string_view name);
