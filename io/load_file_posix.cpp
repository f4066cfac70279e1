// Loading a file through the POSIX calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "load_file_platform.h"

LoadStatus read_whole_file(const char* path, FileImage& image, std::uint64_t largest) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer. It has no
    // effect on reading a regular file.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return LoadStatus::cannot_open;
    }
    struct stat info {};
    LoadStatus status = LoadStatus::cannot_open;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        status = allocate_image(image, static_cast<std::uint64_t>(info.st_size), largest);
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
