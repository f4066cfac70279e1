/*
 * Loads a file, or bytes already in memory, into an image that holds the contents and one zero
 * byte after them. Both ways in go through allocate_image, which checks the limit, allocates and
 * sets the length; the contents are filled in afterwards. One of three read_whole_file versions is
 * compiled, chosen by io_platform.h. After a failed read the image can still have its full length,
 * so only the returned status tells whether the bytes are complete.
 */
#include "load_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature, so both are asked.
#define QUADRELLE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUADRELLE_ASAN 1
#endif
#endif
#ifdef QUADRELLE_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "allocate_bytes.h"
#include "io_platform.h"

#if QUADRELLE_IO_WINDOWS
#include <windows.h>

#include "native_path.h"
#elif QUADRELLE_IO_POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#else
#include <filesystem>
#include <system_error>
#endif

namespace {

// The byte after the contents is part of the format of a loaded file, but
// no reader may rely on it: under AddressSanitizer, reading it is an error.
void forbid_terminator([[maybe_unused]] FileImage& image) {
#ifdef QUADRELLE_ASAN
    // For 5 bytes of contents this marks only the byte at index 5.
    ASAN_POISON_MEMORY_REGION(image.bytes.data.get() + image.length, 1);
#endif
}

// The length stays 0 unless the allocation succeeds, so a refused or failed allocation leaves an
// image that claims no bytes. An empty file still gets one byte, for the terminator.
LoadStatus allocate_image(FileImage& image, std::uint64_t length, std::uint64_t largest) {
    image.length = 0;
    if (length > largest) {
        return LoadStatus::too_large;
    }
    if (!allocate_bytes(image.bytes, length + 1)) {
        return LoadStatus::out_of_memory;
    }
    image.length = static_cast<std::size_t>(length);
    // The zero must be written before the byte is poisoned, or this write would itself be
    // reported.
    image.bytes.data[image.length] = 0;
    forbid_terminator(image);
    return LoadStatus::loaded;
}

#if QUADRELLE_IO_WINDOWS

LoadStatus read_whole_file(const char* path, FileImage& image, std::uint64_t largest) {
    const HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LoadStatus::cannot_open;  // a folder too: it needs FILE_FLAG_BACKUP_SEMANTICS
    }
    LARGE_INTEGER size{};
    LoadStatus status = LoadStatus::cannot_open;
    // The type and size are asked of the open handle, not of the path, so a pipe or console is
    // refused and a rename in between changes nothing.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
        status = allocate_image(image, static_cast<std::uint64_t>(size.QuadPart), largest);
    }
    std::size_t done = 0;
    while (status == LoadStatus::loaded && done < image.length) {
        const std::size_t left = image.length - done;
        // ReadFile takes a 32-bit count, so a large file is read in pieces of at most 1 GiB: 2.5
        // GiB takes at least three calls.
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD got = 0;
        // Success with 0 bytes means the file ended before its measured length; the changed status
        // then ends the loop.
        if (!ReadFile(file, image.bytes.data.get() + done, chunk, &got, nullptr) || got == 0) {
            status = LoadStatus::cannot_open;
        }
        done += got;
    }
    CloseHandle(file);
    return status;
}

#elif QUADRELLE_IO_POSIX

LoadStatus read_whole_file(const char* path, FileImage& image, std::uint64_t largest) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer. It has no
    // effect on reading a regular file.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return LoadStatus::cannot_open;
    }
    struct stat info {};
    LoadStatus status = LoadStatus::cannot_open;
    // A status other than loaded skips the read loop below and still reaches close().
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        status = allocate_image(image, static_cast<std::uint64_t>(info.st_size), largest);
    }
    std::size_t done = 0;
    while (status == LoadStatus::loaded && done < image.length) {
        // read() may give less than was asked, so each call goes on from what is done. Bytes added
        // to the file after fstat() are not read.
        const ssize_t got = read(fd, image.bytes.data.get() + done, image.length - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            status = LoadStatus::cannot_open;  // an error, or the file shrank
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    return status;
}

#else

// Standard C++ alone cannot open first and examine after: the length comes
// from the file system before the open.
LoadStatus read_whole_file(const char* path, FileImage& image, std::uint64_t largest) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error) {
        return LoadStatus::cannot_open;
    }
    if (const LoadStatus status = allocate_image(image, length, largest); status != LoadStatus::loaded) {
        return status;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return LoadStatus::cannot_open;
    }
    // A file that shrank since it was measured gives a short count and fails; one that grew is
    // read only up to the measured length.
    const std::size_t read = std::fread(image.bytes.data.get(), 1, image.length, file);
    std::fclose(file);
    return read == image.length ? LoadStatus::loaded : LoadStatus::cannot_open;
}

#endif

}  // namespace

LoadStatus load_file(const char* path, FileImage& image, std::uint64_t largest) {
    return read_whole_file(path, image, largest);
}

LoadStatus load_bytes(const std::uint8_t* bytes, std::size_t length, FileImage& image) {
    // The limit leaves room for the terminator: length + 1 cannot wrap to 0.
    if (const LoadStatus status = allocate_image(image, length, UINT64_MAX - 1); status != LoadStatus::loaded) {
        return status;
    }
    // With no bytes the pointer may be null, which memcpy does not allow even for a length of 0.
    if (length != 0) {
        std::memcpy(image.bytes.data.get(), bytes, length);
    }
    return LoadStatus::loaded;
}
