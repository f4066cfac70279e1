// The floor of the converter's I/O: the least any program doing its job
// must do. It reads the picture whole, writes a sprite's worth of bytes (the
// picture's own, not converted) to a temporary file in the sprite's folder,
// and renames it over the old sprite. The converter is measured against it.
//
//   floor PICTURE SPRITE SIZE

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor PICTURE SPRITE SIZE\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || fstat(in, &info) != 0) {
        return 1;
    }
    std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(in, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            return 1;
        }
        done += static_cast<std::size_t>(got);
    }
    close(in);

    const std::size_t size = std::strtoul(argv[3], nullptr, 10);
    bytes.resize(size);
    const std::string temporary = std::string(argv[2]) + ".floor";
    const int out = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (out < 0 || write(out, bytes.data(), size) != static_cast<ssize_t>(size) || close(out) != 0 ||
        rename(temporary.c_str(), argv[2]) != 0) {
        unlink(temporary.c_str());
        return 1;
    }
    return 0;
}
