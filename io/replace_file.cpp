#include "replace_file.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "byte_buffer.h"
#include "path_style.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "native_path.h"
#elif defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Clashes are all but impossible with 60 random bits; this many in a row
// means something else is wrong.
constexpr int name_attempts = 100;

// A short name, ".qd" and 12 characters of base 32, unpredictable and
// different on every call, for a temporary file in `folder`.
std::string temporary_name(const std::string& folder) {
    static std::uint64_t calls = 0;
    std::random_device device;
    std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device() ^
                         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (++calls * 0x9E3779B97F4A7C15u);
    std::string name = folder + ".qd";
    for (int i = 0; i < 12; ++i, bits >>= 5) {
        name += "abcdefghijklmnopqrstuvwxyz234567"[bits & 31];
    }
    return name;
}

struct Temporary {
    std::FILE* file = nullptr;
    std::string name;  // empty while the file has no name
};

#if defined(_WIN32)

bool create_temporary(const std::string& folder, Temporary& temporary) {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        temporary.name = temporary_name(folder);
        const HANDLE handle = CreateFileW(wide_path(temporary.name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return false;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        temporary.file = fd < 0 ? nullptr : _fdopen(fd, "wb");
        if (temporary.file == nullptr) {
            fd < 0 ? CloseHandle(handle) : _close(fd);
            DeleteFileW(wide_path(temporary.name).c_str());
            return false;
        }
        return true;
    }
    return false;
}

// Windows keeps no POSIX permission bits, and the file already has a name.
bool finish_temporary(const std::string&, const std::string&, Temporary&) { return true; }

bool move_over(const std::string& from, const std::string& to) {
    return MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void remove_file(const std::string& name) { DeleteFileW(wide_path(name).c_str()); }

#elif defined(__unix__) || defined(__APPLE__)

bool create_temporary(const std::string& folder, Temporary& temporary) {
    int fd = -1;
#ifdef O_TMPFILE
    // An unnamed file in the folder; where the file system cannot make one,
    // a named one below.
    fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    temporary.name.clear();
    for (int attempt = 0; fd < 0 && attempt < name_attempts; ++attempt) {
        temporary.name = temporary_name(folder);
        fd = open(temporary.name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    temporary.file = fdopen(fd, "wb");
    if (temporary.file == nullptr) {
        close(fd);
        if (!temporary.name.empty()) {
            unlink(temporary.name.c_str());
        }
        return false;
    }
    return true;
}

#ifdef O_TMPFILE
// Gives an unnamed file its name in the folder.
bool link_unnamed(int fd, const std::string& folder, Temporary& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = temporary_name(folder);
        // Without /proc, only a process that may open files by handle can
        // link an open file.
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
            temporary.name = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}
#endif

// The written file takes the permission bits of the target it replaces,
// then gets its name if it has none yet.
bool finish_temporary(const std::string& target, const std::string& folder, Temporary& temporary) {
    const int fd = fileno(temporary.file);
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        fchmod(fd, existing.st_mode & 07777) != 0) {
        return false;
    }
#ifdef O_TMPFILE
    return !temporary.name.empty() || link_unnamed(fd, folder, temporary);
#else
    (void)folder;
    return true;  // only O_TMPFILE makes a file without a name
#endif
}

bool move_over(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

void remove_file(const std::string& name) { unlink(name.c_str()); }

#else

bool create_temporary(const std::string& folder, Temporary& temporary) {
    for (int attempt = 0; attempt < name_attempts && temporary.file == nullptr; ++attempt) {
        temporary.name = temporary_name(folder);
        temporary.file = std::fopen(temporary.name.c_str(), "wbx");
    }
    return temporary.file != nullptr;
}

bool finish_temporary(const std::string&, const std::string&, Temporary&) { return true; }

bool move_over(const std::string& from, const std::string& to) {
    std::remove(to.c_str());
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void remove_file(const std::string& name) { std::remove(name.c_str()); }

#endif

// Large writes: a file of several megabytes goes out in a few system calls.
constexpr std::uint64_t largest_write_buffer = 1 << 20;

}  // namespace

bool replace_file(const std::string& target, std::uint64_t size, FileProducer produce, const void* context) {
    const std::string folder = target.substr(0, file_name_start(target));
    Temporary temporary;
    if (!create_temporary(folder, temporary)) {
        return false;
    }
    ByteBuffer buffer;
    if (size > 0 && allocate_bytes(buffer, size < largest_write_buffer ? size : largest_write_buffer)) {
        std::setvbuf(temporary.file, reinterpret_cast<char*>(buffer.data.get()), _IOFBF, buffer.size);
    }
    bool written = produce(temporary.file, context);
    written = written && finish_temporary(target, folder, temporary);
    // The last buffered bytes go out in the close: its result counts.
    written = std::fclose(temporary.file) == 0 && written;
    written = written && move_over(temporary.name, target);
    if (!written && !temporary.name.empty()) {
        remove_file(temporary.name);
    }
    return written;
}
