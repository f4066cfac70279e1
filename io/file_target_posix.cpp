// The file steps on a POSIX system: the folder is opened once and every file
// is reached by its name in it, so a path as long as the system allows works
// however deep the folder; on Linux a new file has no name until its last
// byte is written (O_TMPFILE).

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <vector>

#include "file_target.h"
#include "path_style.h"
#include "test_hooks.h"

namespace {

// Every span, in as few system calls as the system allows.
bool write_all(int file, std::span<const ByteSpan> contents) {
    // The pieces are a copy of the span list, so that a short write can move their pointers on
    // without touching the caller's spans. The const_cast below is there only because iovec has
    // one pointer type for reading and writing; writev reads through it.
    std::vector<iovec> pieces;
    pieces.reserve(contents.size());
    for (const ByteSpan& span : contents) {
        // With empty spans left out, a result of 0 from writev can be taken as a failure below.
        if (span.size != 0) {
            pieces.push_back(iovec{const_cast<std::uint8_t*>(span.data), span.size});
        }
    }
    std::size_t next = 0;
    while (next < pieces.size()) {
        // writev refuses more than IOV_MAX pieces in one call, so a longer list takes several
        // rounds.
        const std::size_t count = std::min<std::size_t>(pieces.size() - next, IOV_MAX);
        ssize_t written = writev(file, pieces.data() + next, static_cast<int>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 made no progress, and trying again could loop without end.
        if (written <= 0) {
            return false;
        }
        // A short write leaves the rest of a piece for the next call.
        while (written > 0) {
            // With pieces of 10 and 20 bytes and 15 written, the first pass takes 10 and moves
            // `next` on, the second takes 5, and the next writev starts 5 bytes into the second
            // piece with 15 left.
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

// An unnamed file in the folder where the file system can make one (naming
// it later needs /proc), else a file under a fresh name.
bool create_new_file(FileTarget& target) {
    // An open file with an empty `temporary` is how write_new_file() and name_new_file() know a
    // file that has no name yet.
    target.temporary.clear();
#ifdef O_TMPFILE
    if (!test_wants_named_temporary() && access("/proc/self/fd", X_OK) == 0) {
        target.file = openat(target.folder_handle, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (target.file >= 0) {
            return true;
        }
    }
#endif
    target.temporary = with_fresh_name(target, [&](const std::string& name) {
        // O_EXCL fails on whatever already has the name, a link included, so another run's file is
        // never opened; EEXIST makes with_fresh_name() try another name.
        target.file =
            openat(target.folder_handle, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        return target.file >= 0 ? Attempt::done : errno == EEXIST ? Attempt::name_taken : Attempt::failed;
    });
    return target.file >= 0;
}

// The permission bits of the regular file being replaced, as replaceable()
// found them when the run checked its path. A link, or what it points to,
// gives none: the link itself is replaced.
bool keep_mode(const FileTarget& target) {
    // fchmod is not subject to the umask, unlike the 0666 given at creation, so the old bits carry
    // over exactly.
    return target.old_mode < 0 || fchmod(target.file, static_cast<mode_t>(target.old_mode)) == 0;
}

}  // namespace

bool open_target(const std::string& path, FileTarget& target, const FileTarget* same_folder) {
    const std::size_t start = file_name_start(path);
    target.name = path.substr(start);
    target.folder = path.substr(0, start);
    // The handle is borrowed: the target that opened it must stay open for as long as this one is
    // used.
    if (same_folder != nullptr) {
        target.folder_handle = same_folder->folder_handle;
        target.shares_folder = true;
        return target.folder_handle >= 0 && !target.name.empty();
    }
    // A bare file name has an empty folder part, which open() would reject.
    const std::string folder = start == 0 ? "." : target.folder;
#ifdef O_PATH
    target.folder_handle = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    target.folder_handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    return target.folder_handle >= 0 && !target.name.empty();
}

bool replaceable(FileTarget& target) {
    struct stat info {};
    target.old_mode = -1;
    if (fstatat(target.folder_handle, target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only ENOENT means that the name is free; after any other error it is unknown what stands
        // there, so the path is refused.
        return errno == ENOENT;
    }
    if (S_ISREG(info.st_mode)) {
        target.old_mode = static_cast<int>(info.st_mode & 0777);
        return true;
    }
    if (!S_ISLNK(info.st_mode)) {
        return false;
    }
    // Without the flag the link is followed; ENOENT now means a dangling link, which may be
    // replaced.
    if (fstatat(target.folder_handle, target.name.c_str(), &info, 0) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode);
}

NameState name_state(const FileTarget& target, const std::string& name) {
    struct stat info {};
    if (fstatat(target.folder_handle, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? NameState::absent : NameState::other;
    }
    // The age must exceed the limit: 3600 seconds is still `other`, 3601 is `old_file`. A time in
    // the future gives a negative age and counts as `other`.
    return S_ISREG(info.st_mode) && std::time(nullptr) - info.st_mtime > leftover_age_seconds ? NameState::old_file
                                                                                              : NameState::other;
}

void remove_old_leftovers(const FileTarget& in_folder, std::span<const std::string> prefixes) {
    // The folder is opened anew because an O_PATH handle cannot be listed, and because closedir()
    // closes the descriptor it was given, which must not be the target's own.
    const int listing = openat(in_folder.folder_handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
    if (folder == nullptr) {
        // fdopendir() takes over the descriptor only when it succeeds.
        if (listing >= 0) {
            close(listing);
        }
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const std::string& prefix) { return is_leftover_name(name, prefix); }) &&
            fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            now - info.st_mtime > leftover_age_seconds) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

bool write_new_file(FileTarget& target, const FileToWrite& file) {
    if (!create_new_file(target)) {
        return false;
    }
    test_pause("created");
    // The mode comes last and only after a complete write; the file is already open, so even
    // read-only bits do not hinder the writing.
    bool written =
        write_contents(file, [&](std::span<const ByteSpan> spans) { return write_all(target.file, spans); }) &&
        keep_mode(target);
    test_pause("written");
    // A named file can be closed now, and an error that only close() reports still counts. An
    // unnamed one stays open, since closing it would discard its contents.
    if (!target.temporary.empty()) {
        written = close(target.file) == 0 && written;
        target.file = -1;
    }
    return written;
}

bool name_new_file(FileTarget& target) {
    if (target.file < 0) {
        return true;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(target.file);
    target.temporary = with_fresh_name(target, [&](const std::string& name) {
        // The /proc entry is a symbolic link to the open file, so AT_SYMLINK_FOLLOW is needed to
        // link the file itself.
        if (linkat(AT_FDCWD, self.c_str(), target.folder_handle, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return Attempt::done;
        }
        return errno == EEXIST ? Attempt::name_taken : Attempt::failed;
    });
    const bool closed = close(target.file) == 0;
    target.file = -1;
    return closed && !target.temporary.empty();
}

Attempt link_name(const FileTarget& target, const std::string& existing, const std::string& name) {
    if (linkat(target.folder_handle, existing.c_str(), target.folder_handle, name.c_str(), 0) == 0) {
        return Attempt::done;
    }
    return errno == EEXIST ? Attempt::name_taken : errno == ENOENT ? Attempt::nothing_there : Attempt::failed;
}

bool rename_name(const FileTarget& target, const std::string& from, const std::string& to) {
    return renameat(target.folder_handle, from.c_str(), target.folder_handle, to.c_str()) == 0;
}

void remove_name(const FileTarget& target, const std::string& name) { unlinkat(target.folder_handle, name.c_str(), 0); }

void close_target(FileTarget& target) {
    if (target.file >= 0) {
        close(target.file);
        target.file = -1;
    }
    // Only the target that opened the folder closes it, but each one forgets the handle, so a
    // second call does nothing.
    if (target.folder_handle >= 0 && !target.shares_folder) {
        close(target.folder_handle);
    }
    target.folder_handle = -1;
}
