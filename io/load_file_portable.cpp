// Loading a file through standard C++ alone.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "load_file_platform.h"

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
    const std::size_t read = std::fread(image.bytes.data.get(), 1, image.length, file);
    std::fclose(file);
    return read == image.length ? LoadStatus::loaded : LoadStatus::cannot_open;
}
