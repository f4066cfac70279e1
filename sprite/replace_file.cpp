#include "replace_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "byte_buffer.h"

namespace {

// Creates a new file beside `target`, never opening one that exists already
// (nor following a link placed under its name).
std::FILE* create_temporary(const std::string& target, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".tmp" + std::to_string(attempt);
#ifdef _WIN32
        // No exclusive mode in the C library here: look before creating.
        std::error_code error;
        if (std::filesystem::symlink_status(temporary, error).type() != std::filesystem::file_type::not_found) {
            continue;
        }
        return std::fopen(temporary.c_str(), "wb");
#else
        errno = 0;
        std::FILE* file = std::fopen(temporary.c_str(), "wbx");
        if (file != nullptr || errno != EEXIST) {
            return file;
        }
#endif
    }
    return nullptr;
}

// Large writes: a file of several megabytes goes out in a few system calls.
constexpr std::size_t write_buffer_size = 1 << 20;

bool write_and_close(std::FILE* file, FileProducer produce, const void* context) {
    ByteBuffer buffer;
    if (allocate_bytes(buffer, write_buffer_size)) {
        std::setvbuf(file, reinterpret_cast<char*>(buffer.data.get()), _IOFBF, buffer.size);
    }
    bool written = produce(file, context);
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    return written;
}

}  // namespace

bool replace_file(const std::string& target, FileProducer produce, const void* context) {
    std::string temporary;
    std::FILE* file = create_temporary(target, temporary);
    if (file == nullptr) {
        return false;
    }
    bool written = write_and_close(file, produce, context);
    if (written) {
        std::error_code error;
        std::filesystem::rename(temporary, target, error);
        written = !error;
    }
    if (!written) {
        std::remove(temporary.c_str());
    }
    return written;
}
