/*
 * Converts paths for file calls; Windows goes through UTF-16 because a narrow string would be read
 * in the code page.
 */
#include "native_path.h"

#include "native_text.h"

#ifdef _WIN32
std::wstring wide_path(const std::string& path) {
    const std::u16string wide = utf16_from_utf8(path);
    return std::wstring(wide.begin(), wide.end());
}

std::filesystem::path native_path(const std::string& path) { return std::filesystem::path(wide_path(path)); }
#else
std::filesystem::path native_path(const std::string& path) { return std::filesystem::path(path); }
#endif
