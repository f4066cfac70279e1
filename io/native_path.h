#pragma once

#include <filesystem>
#include <string>

// A path of the program's 8-bit form (see native_text.h) as the system's
// own: on Windows the UTF-16 name, elsewhere the same bytes.
std::filesystem::path native_path(const std::string& path);

#ifdef _WIN32
std::wstring wide_path(const std::string& path);
#endif
