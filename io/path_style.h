#pragma once

#include <cstddef>
#include <string_view>

// Which characters end a folder in a path: '/' everywhere; on Windows also
// '\' and the ':' of a drive.
enum class PathStyle { posix, windows };

#ifdef _WIN32
inline constexpr PathStyle native_path_style = PathStyle::windows;
#else
inline constexpr PathStyle native_path_style = PathStyle::posix;
#endif

// Where the last component of `path` starts: after its last separator, or 0.
inline std::size_t file_name_start(std::string_view path, PathStyle style = native_path_style) {
    const std::size_t last = path.find_last_of(style == PathStyle::windows ? "/\\:" : "/");
    return last == std::string_view::npos ? 0 : last + 1;
}
