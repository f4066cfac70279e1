#include "load_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

bool allocate_image(FileImage& image, std::uint64_t length) {
    if (!allocate_bytes(image.bytes, length + 1)) {
        image.length = 0;
        return false;
    }
    image.length = static_cast<std::size_t>(length);
    image.bytes.data[image.length] = 0;
    return true;
}

}  // namespace

LoadStatus load_file(const char* path, FileImage& image) {
    // The length comes from the file system, and only a regular file has
    // one: a folder, a device or a named pipe (whose opening would wait for
    // a writer) is refused before it is opened.
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length >= UINT64_MAX) {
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
    if (read != image.length) {
        return LoadStatus::cannot_open;
    }
    return LoadStatus::loaded;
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
