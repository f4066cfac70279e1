// The floor of converting a PNG: the least any program doing the job with
// libspng must do. It reads the picture whole, decodes it with libspng a
// row at a time (RGBA8, or for a palette or grey picture, with or without
// alpha, the file's own rows),
// writes a sprite's worth of bytes (the last row's, repeated, not
// converted) to a temporary file in the sprite's folder, and renames it
// over the old sprite. The converter on a PNG is measured against it.
//
//   floor_png PICTURE.png SPRITE SIZE

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor_png PICTURE.png SPRITE SIZE\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || fstat(in, &info) != 0) {
        return 1;
    }
    std::vector<unsigned char> file(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < file.size()) {
        const ssize_t got = read(in, file.data() + done, file.size() - done);
        if (got <= 0) {
            return 1;
        }
        done += static_cast<std::size_t>(got);
    }
    close(in);

    spng_ctx* ctx = spng_ctx_new(0);
    spng_ihdr ihdr{};
    if (ctx == nullptr || spng_set_png_buffer(ctx, file.data(), file.size()) != 0 || spng_get_ihdr(ctx, &ihdr) != 0) {
        return 1;
    }
    const unsigned samples = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2 : 1;
    const bool own_rows = ihdr.color_type == SPNG_COLOR_TYPE_INDEXED || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE ||
                          ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    const int format = own_rows ? SPNG_FMT_PNG : SPNG_FMT_RGBA8;
    const int flags = SPNG_DECODE_PROGRESSIVE | (own_rows ? 0 : SPNG_DECODE_TRNS);
    std::size_t row_bytes =
        own_rows ? (std::size_t{ihdr.width} * samples * ihdr.bit_depth + 7) / 8 : std::size_t{ihdr.width} * 4;
    if (spng_decode_image(ctx, nullptr, 0, format, flags) != 0) {
        return 1;
    }
    const std::size_t size = std::strtoul(argv[3], nullptr, 10);
    std::vector<unsigned char> sprite(size), row(row_bytes);
    int error = SPNG_OK;
    do {
        error = spng_decode_row(ctx, row.data(), row.size());
    } while (error == SPNG_OK);
    if (error != SPNG_EOI) {
        return 1;
    }
    spng_ctx_free(ctx);
    for (std::size_t at = 0; at < size; at += row_bytes) {
        std::memcpy(sprite.data() + at, row.data(), std::min(row_bytes, size - at));
    }

    const std::string temporary = std::string(argv[2]) + ".floor";
    const int out = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (out < 0 || write(out, sprite.data(), size) != static_cast<ssize_t>(size) || close(out) != 0 ||
        rename(temporary.c_str(), argv[2]) != 0) {
        unlink(temporary.c_str());
        return 1;
    }
    return 0;
}
