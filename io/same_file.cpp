#include "same_file.h"

#include "io_platform.h"

#if QUADRELLE_IO_POSIX
#include <sys/stat.h>
#else
#include <filesystem>
#include <system_error>

#include "native_path.h"
#endif

#if QUADRELLE_IO_POSIX
// Two stat calls, as std::filesystem::equivalent makes them, without the
// library's paths, error categories and the locale code they pull into a
// static program. Like equivalent, a named pipe, device or socket is one
// file with nothing: only a regular file or a folder can be the same.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino && (S_ISREG(first.st_mode) || S_ISDIR(first.st_mode));
}
#else
bool same_file(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(native_path(a), native_path(b), error) && !error;
}
#endif
