#include "replace_file.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "io_platform.h"
#include "path_style.h"
#include "test_hooks.h"

#if QUADRELLE_IO_POSIX
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#else
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "native_path.h"
#endif
#if QUADRELLE_IO_WINDOWS
#include <windows.h>
#endif

namespace {

// Clashes are all but impossible with 40 random bits; this many in a row
// means something else is wrong.
constexpr int name_attempts = 100;
constexpr const char* base32 = "abcdefghijklmnopqrstuvwxyz234567";
constexpr std::size_t random_characters = 8;

// What every temporary file for one path starts with: ".qd" and 6 characters
// from a hash of the path's file name, so that a run can find what an
// earlier run on the same path left, and only that.
std::string temporary_prefix(const std::string& name) {
    std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
    }
    std::string prefix = ".qd";
    for (int i = 0; i < 6; ++i, hash >>= 5) {
        prefix += base32[hash & 31];
    }
    return prefix;
}

// The prefix and 8 characters that are different on every call.
std::string temporary_name(const std::string& prefix) {
    static std::uint64_t calls = 0;
    std::random_device device;
    std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device() ^
                         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (++calls * 0x9E3779B97F4A7C15u);
    std::string name = prefix;
    for (std::size_t i = 0; i < random_characters; ++i, bits >>= 5) {
        name += base32[bits & 31];
    }
    return name;
}

bool is_leftover_name(const char* name, const std::string& prefix) {
    const std::string_view text(name);
    return text.size() == prefix.size() + random_characters && text.substr(0, prefix.size()) == prefix;
}

#if QUADRELLE_IO_POSIX

// One file on its way: its folder, open; its name there; and the temporary
// file, by descriptor while it is written and by name once it has one.
struct Target {
    int folder = -1;
    std::string name;
    std::string temporary;
    int file = -1;
};

bool open_target(const std::string& path, Target& target) {
    const std::size_t start = file_name_start(path);
    target.name = path.substr(start);
    const std::string folder = start == 0 ? "." : path.substr(0, start);
#ifdef O_PATH
    target.folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    target.folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    return target.folder >= 0 && !target.name.empty();
}

// Nothing at all, a regular file, or a symbolic link to either.
bool replaceable(const Target& target) {
    struct stat info {};
    if (fstatat(target.folder, target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    if (S_ISREG(info.st_mode)) {
        return true;
    }
    if (!S_ISLNK(info.st_mode)) {
        return false;
    }
    if (fstatat(target.folder, target.name.c_str(), &info, 0) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode);
}

void remove_old_leftovers(const Target& target) {
    const int listing = openat(target.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
    if (folder == nullptr) {
        if (listing >= 0) {
            close(listing);
        }
        return;
    }
    const std::string prefix = temporary_prefix(target.name);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(folder)) {
        struct stat info {};
        if (is_leftover_name(entry->d_name, prefix) &&
            fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            now - info.st_mtime > leftover_age_seconds) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

bool create_temporary(Target& target) {
    target.temporary.clear();
#ifdef O_TMPFILE
    // An unnamed file in the folder; where the file system cannot make one,
    // a named one below. Naming it later needs /proc.
    if (!test_wants_named_temporary() && access("/proc/self/fd", X_OK) == 0) {
        target.file = openat(target.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (target.file >= 0) {
            return true;
        }
    }
#endif
    const std::string prefix = temporary_prefix(target.name);
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = temporary_name(prefix);
        target.file = openat(target.folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (target.file >= 0) {
            target.temporary = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// Every span, in as few system calls as the system allows.
bool write_all(int file, std::span<const ByteSpan> contents) {
    std::vector<iovec> pieces;
    pieces.reserve(contents.size());
    for (const ByteSpan& span : contents) {
        if (span.size != 0) {
            pieces.push_back(iovec{const_cast<std::uint8_t*>(span.data), span.size});
        }
    }
    std::size_t next = 0;
    while (next < pieces.size()) {
        const std::size_t count = std::min<std::size_t>(pieces.size() - next, IOV_MAX);
        ssize_t written = writev(file, pieces.data() + next, static_cast<int>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // A short write leaves the rest of a piece for the next call.
        while (written > 0) {
            iovec& piece = pieces[next];
            const std::size_t taken = std::min(piece.iov_len, static_cast<std::size_t>(written));
            piece.iov_base = static_cast<std::uint8_t*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            written -= static_cast<ssize_t>(taken);
            if (piece.iov_len == 0) {
                ++next;
            }
        }
    }
    return true;
}

// The permission bits of the regular file being replaced. A link, or what it
// points to, gives none: the link itself is replaced.
bool keep_mode(const Target& target) {
    struct stat existing {};
    if (fstatat(target.folder, target.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(existing.st_mode)) {
        return true;
    }
    return fchmod(target.file, existing.st_mode & 0777) == 0;
}

// Gives an unnamed file its name in the folder.
bool give_name(Target& target) {
    if (!target.temporary.empty()) {
        return true;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(target.file);
    const std::string prefix = temporary_prefix(target.name);
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = temporary_name(prefix);
        if (linkat(AT_FDCWD, self.c_str(), target.folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            target.temporary = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool write_temporary(Target& target, std::span<const ByteSpan> contents) {
    remove_old_leftovers(target);
    if (!create_temporary(target)) {
        return false;
    }
    test_pause("created");
    bool written = write_all(target.file, contents) && keep_mode(target);
    test_pause("written");
    written = written && give_name(target);
    written = close(target.file) == 0 && written;
    target.file = -1;
    test_pause("named");
    return written;
}

bool move_into_place(const Target& target) {
    return renameat(target.folder, target.temporary.c_str(), target.folder, target.name.c_str()) == 0;
}

void remove_temporary(Target& target) {
    if (target.file >= 0) {
        close(target.file);
        target.file = -1;
    }
    if (!target.temporary.empty()) {
        unlinkat(target.folder, target.temporary.c_str(), 0);
        target.temporary.clear();
    }
}

void close_target(Target& target) {
    if (target.folder >= 0) {
        close(target.folder);
    }
}

#else

// Windows, and standard C++ alone: the folder by its path, the files by
// their full paths.
struct Target {
    std::string folder;
    std::string name;
    std::string temporary;  // full path, once the file exists
};

std::filesystem::path path_in(const Target& target, const std::string& name) {
    return native_path(target.folder + name);
}

bool open_target(const std::string& path, Target& target) {
    const std::size_t start = file_name_start(path);
    target.folder = path.substr(0, start);
    target.name = path.substr(start);
    return !target.name.empty();
}

bool replaceable(const Target& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = path_in(target, target.name);
    const fs::file_status link = fs::symlink_status(path, error);
    if (link.type() == fs::file_type::not_found) {
        return true;
    }
    if (error) {
        return false;
    }
    if (link.type() == fs::file_type::regular) {
        return true;
    }
    if (link.type() != fs::file_type::symlink) {
        return false;
    }
    const fs::file_status pointed = fs::status(path, error);
    return pointed.type() == fs::file_type::not_found || pointed.type() == fs::file_type::regular;
}

void remove_old_leftovers(const Target& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string prefix = temporary_prefix(target.name);
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(native_path(target.folder.empty() ? "." : target.folder), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (is_leftover_name(it->path().filename().string().c_str(), prefix) && it->is_regular_file(ignored) &&
            now - it->last_write_time(ignored) > std::chrono::seconds(leftover_age_seconds)) {
            fs::remove(it->path(), ignored);
        }
    }
}

#if QUADRELLE_IO_WINDOWS

bool write_temporary(Target& target, std::span<const ByteSpan> contents) {
    remove_old_leftovers(target);
    const std::string prefix = temporary_prefix(target.name);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < name_attempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        const std::string name = target.folder + temporary_name(prefix);
        file = CreateFileW(wide_path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            target.temporary = name;
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool written = true;
    for (const ByteSpan& span : contents) {
        for (std::size_t done = 0; written && done < span.size;) {
            const std::size_t left = span.size - done;
            const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
            DWORD got = 0;
            written = WriteFile(file, span.data + done, chunk, &got, nullptr) && got != 0;
            done += got;
        }
    }
    // Windows keeps no POSIX permission bits to carry over.
    return CloseHandle(file) != 0 && written;
}

bool move_into_place(const Target& target) {
    return MoveFileExW(wide_path(target.temporary).c_str(), wide_path(target.folder + target.name).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

void remove_temporary(Target& target) {
    if (!target.temporary.empty()) {
        DeleteFileW(wide_path(target.temporary).c_str());
        target.temporary.clear();
    }
}

#else

bool write_temporary(Target& target, std::span<const ByteSpan> contents) {
    remove_old_leftovers(target);
    const std::string prefix = temporary_prefix(target.name);
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < name_attempts && file == nullptr; ++attempt) {
        target.temporary = target.folder + temporary_name(prefix);
        file = std::fopen(target.temporary.c_str(), "wbx");
    }
    if (file == nullptr) {
        target.temporary.clear();
        return false;
    }
    bool written = true;
    for (const ByteSpan& span : contents) {
        written = written && std::fwrite(span.data, 1, span.size, file) == span.size;
    }
    written = std::fclose(file) == 0 && written;
    // The permission bits of a regular file being replaced, without the
    // set-ID and sticky bits; a link gives none.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(path_in(target, target.name), error);
    if (written && !error && existing.type() == fs::file_type::regular) {
        fs::permissions(native_path(target.temporary), existing.permissions() & fs::perms::all, error);
        written = !error;
    }
    return written;
}

bool move_into_place(const Target& target) {
    const std::string path = target.folder + target.name;
    std::remove(path.c_str());
    return std::rename(target.temporary.c_str(), path.c_str()) == 0;
}

void remove_temporary(Target& target) {
    if (!target.temporary.empty()) {
        std::remove(target.temporary.c_str());
        target.temporary.clear();
    }
}

#endif

void close_target(Target&) {}

#endif

}  // namespace

ReplaceResult replace_files(std::span<const FileToWrite> files) {
    std::vector<Target> targets(files.size());
    ReplaceResult result;
    std::size_t i = 0;
    for (; i < files.size(); ++i) {
        if (!open_target(files[i].path, targets[i])) {
            result.status = ReplaceStatus::cannot_write;
            break;
        }
        if (!replaceable(targets[i])) {
            result.status = ReplaceStatus::not_replaceable;
            break;
        }
    }
    for (std::size_t k = 0; result.status == ReplaceStatus::replaced && k < files.size(); ++k) {
        if (!write_temporary(targets[k], files[k].contents)) {
            result.status = ReplaceStatus::cannot_write;
            i = k;
        }
    }
    for (std::size_t k = 0; result.status == ReplaceStatus::replaced && k < files.size(); ++k) {
        if (!move_into_place(targets[k])) {
            result.status = ReplaceStatus::cannot_write;
            i = k;
        } else {
            targets[k].temporary.clear();
        }
    }
    for (Target& target : targets) {
        remove_temporary(target);
        close_target(target);
    }
    result.failed = result.status == ReplaceStatus::replaced ? 0 : i;
    return result;
}

ReplaceResult replace_file(const std::string& path, std::vector<ByteSpan> contents) {
    const FileToWrite file{path, std::move(contents)};
    return replace_files(std::span<const FileToWrite>(&file, 1));
}
