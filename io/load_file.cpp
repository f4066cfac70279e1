#include "load_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>

#include "native_path.h"
#elif defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#else
#include <filesystem>
#include <system_error>
#endif

namespace {

bool allocate_image(FileImage& image, std::uint64_t length) {
    if (length >= UINT64_MAX || !allocate_bytes(image.bytes, length + 1)) {
        image.length = 0;
        return false;
    }
    image.length = static_cast<std::size_t>(length);
    image.bytes.data[image.length] = 0;
    return true;
}

#if defined(_WIN32)

LoadStatus read_whole_file(const char* path, FileImage& image) {
    const HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LoadStatus::cannot_open;  // a folder too: it needs FILE_FLAG_BACKUP_SEMANTICS
    }
    LARGE_INTEGER size{};
    LoadStatus status = LoadStatus::cannot_open;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
        status = allocate_image(image, static_cast<std::uint64_t>(size.QuadPart)) ? LoadStatus::loaded
                                                                                   : LoadStatus::out_of_memory;
    }
    std::size_t done = 0;
    while (status == LoadStatus::loaded && done < image.length) {
        const std::size_t left = image.length - done;
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(file, image.bytes.data.get() + done, chunk, &got, nullptr) || got == 0) {
            status = LoadStatus::cannot_open;
        }
        done += got;
    }
    CloseHandle(file);
    return status;
}

#elif defined(__unix__) || defined(__APPLE__)

LoadStatus read_whole_file(const char* path, FileImage& image) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer. It has no
    // effect on reading a regular file.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return LoadStatus::cannot_open;
    }
    struct stat info {};
    LoadStatus status = LoadStatus::cannot_open;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        status = allocate_image(image, static_cast<std::uint64_t>(info.st_size)) ? LoadStatus::loaded
                                                                                 : LoadStatus::out_of_memory;
    }
    std::size_t done = 0;
    while (status == LoadStatus::loaded && done < image.length) {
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
LoadStatus read_whole_file(const char* path, FileImage& image) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error) {
        return LoadStatus::cannot_open;
    }
    if (!allocate_image(image, length)) {
        return LoadStatus::out_of_memory;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return LoadStatus::cannot_open;
    }
    const std::size_t read = std::fread(image.bytes.data.get(), 1, image.length, file);
    std::fclose(file);
    return read == image.length ? LoadStatus::loaded : LoadStatus::cannot_open;
}

#endif

}  // namespace

LoadStatus load_file(const char* path, FileImage& image) {
    return read_whole_file(path, image);
}

LoadStatus load_bytes(const std::uint8_t* bytes, std::size_t length, FileImage& image) {
    if (!allocate_image(image, length)) {
        return LoadStatus::out_of_memory;
    }
    if (length != 0) {
        std::memcpy(image.bytes.data.get(), bytes, length);
    }
    return LoadStatus::loaded;
}
