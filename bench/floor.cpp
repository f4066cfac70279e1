// The floor of the converter's I/O: the least any program doing its job
// must do. It reads the picture whole, writes a sprite's worth of bytes (the
// picture's own, not converted) to a temporary file in the sprite's folder,
// and renames it over the old sprite; and the same for every further file
// named, as a run that writes a mask and listings does. The converter is
// measured against it.
//
//   floor PICTURE SPRITE SIZE [FILE SIZE]...
//
// Built as floor_huge_pages, its buffer is whole 2 MiB huge pages, as the
// converter's large buffers are.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

char* buffer_of(std::size_t size) {
#ifdef FLOOR_HUGE_PAGES
    constexpr std::size_t huge_page = std::size_t{2} << 20;
    const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
    char* bytes = static_cast<char*>(::operator new[](rounded, std::align_val_t{huge_page}, std::nothrow));
    if (bytes != nullptr) {
        madvise(bytes, rounded, MADV_HUGEPAGE);
    }
    return bytes;
#else
    return new (std::nothrow) char[size];
#endif
}

bool write_file(const char* path, const char* bytes, std::size_t size) {
    const std::string temporary = std::string(path) + ".floor";
    const int out = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (out < 0 || write(out, bytes, size) != static_cast<ssize_t>(size) || close(out) != 0 ||
        rename(temporary.c_str(), path) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: floor PICTURE SPRITE SIZE [FILE SIZE]...\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || fstat(in, &info) != 0) {
        return 1;
    }
    std::size_t largest = static_cast<std::size_t>(info.st_size);
    for (int i = 3; i < argc; i += 2) {
        const std::size_t size = std::strtoul(argv[i], nullptr, 10);
        largest = size > largest ? size : largest;
    }
    char* bytes = buffer_of(largest);
    if (bytes == nullptr) {
        return 1;
    }
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(info.st_size)) {
        const ssize_t got = read(in, bytes + done, static_cast<std::size_t>(info.st_size) - done);
        if (got <= 0) {
            return 1;
        }
        done += static_cast<std::size_t>(got);
    }
    close(in);
    // Files longer than the picture: the rest is zeros.
    std::memset(bytes + done, 0, largest - done);
    for (int i = 2; i < argc; i += 2) {
        if (!write_file(argv[i], bytes, std::strtoul(argv[i + 1], nullptr, 10))) {
            return 1;
        }
    }
    return 0;
}
