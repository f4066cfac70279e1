#include <limits>
#include <new>

#include "allocate_bytes.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t huge_page_size = std::size_t{2} << 20;
constexpr std::size_t huge_page_threshold = huge_page_size;

// Asks the kernel to back the range with huge pages. Only a hint: where
// transparent huge pages are off (or unknown, elsewhere) nothing changes.
void advise_huge_pages([[maybe_unused]] std::uint8_t* bytes, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(bytes, size, MADV_HUGEPAGE);
#endif
}

}  // namespace

void advise_huge_pages_within(void* bytes, std::size_t size) {
    const auto start = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (start + huge_page_size - 1) / huge_page_size * huge_page_size;
    const std::uintptr_t end = (start + size) / huge_page_size * huge_page_size;
    if (first < end) {
        advise_huge_pages(reinterpret_cast<std::uint8_t*>(first), end - first);
    }
}

void ByteDeleter::operator()(std::uint8_t* bytes) const noexcept {
    if (alignment == 0) {
        delete[] bytes;
    } else {
        ::operator delete[](bytes, std::align_val_t{alignment});
    }
}

bool allocate_bytes(ByteBuffer& buffer, std::uint64_t size) {
    buffer.data.reset();
    buffer.size = 0;
    if (size > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    const auto length = static_cast<std::size_t>(size);
    if (length < huge_page_threshold) {
        buffer.data = std::unique_ptr<std::uint8_t[], ByteDeleter>(new (std::nothrow) std::uint8_t[length]);
    } else {
        // Whole huge pages: a huge page can only back a 2 MiB range that
        // the mapping covers entirely.
        const std::size_t rounded = (length + huge_page_size - 1) / huge_page_size * huge_page_size;
        auto* bytes =
            static_cast<std::uint8_t*>(::operator new[](rounded, std::align_val_t{huge_page_size}, std::nothrow));
        buffer.data = std::unique_ptr<std::uint8_t[], ByteDeleter>(bytes, ByteDeleter{huge_page_size});
        if (bytes != nullptr) {
            advise_huge_pages(bytes, rounded);
        }
    }
    if (!buffer.data) {
        return false;
    }
    buffer.size = length;
    return true;
}
