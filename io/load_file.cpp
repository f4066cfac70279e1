#include "load_file.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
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
#include "load_file_platform.h"

namespace {

// The byte after the contents is part of the format of a loaded file, but
// no reader may rely on it: under AddressSanitizer, reading it is an error.
void forbid_terminator([[maybe_unused]] FileImage& image) {
#ifdef QUADRELLE_ASAN
    // For 5 bytes of contents this marks only the byte at index 5.
    ASAN_POISON_MEMORY_REGION(image.bytes.data.get() + image.length, 1);
#endif
}

}  // namespace

LoadStatus allocate_image(FileImage& image, std::uint64_t length, std::uint64_t largest) {
    image.length = 0;
    if (length > largest) {
        return LoadStatus::too_large;
    }
    if (!allocate_bytes(image.bytes, length + 1)) {
        return LoadStatus::out_of_memory;
    }
    image.length = static_cast<std::size_t>(length);
    image.bytes.data[image.length] = 0;
    forbid_terminator(image);
    return LoadStatus::loaded;
}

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
