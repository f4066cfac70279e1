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
    // Only a regular file: opening a named pipe would wait for a writer,
    // and a device or folder has no length to read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || error) {
        return LoadStatus::cannot_open;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return LoadStatus::cannot_open;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length >= UINT64_MAX) {
        std::fclose(file);
        return LoadStatus::cannot_open;
    }
    if (!allocate_image(image, length)) {
        std::fclose(file);
        return LoadStatus::out_of_memory;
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
