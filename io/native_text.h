#pragma once

#include <string>
#include <string_view>

// Names and arguments travel through the program as 8-bit texts. On POSIX
// systems they are the bytes the system gave. On Windows, where the system
// holds names as UTF-16, they are converted once on the way in (arguments)
// and back on the way out (every file call), through these two functions.
//
// The 8-bit form is UTF-8, extended as WTF-8 so that a lone surrogate (which
// a Windows name may hold) survives the round trip: every UTF-16 text maps
// to one 8-bit text and back. Separators and dots are ASCII, and no byte of
// a longer UTF-8 sequence is below 0x80, so the naming rule can work on the
// bytes without cutting a character in two.
std::string utf8_from_utf16(std::u16string_view text);

// The inverse. A byte that starts no valid sequence becomes U+FFFD.
std::u16string utf16_from_utf8(std::string_view text);
