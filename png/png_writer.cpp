/*
 * Builds a palette PNG in memory: the size, the colours and the packed rows go to a libspng
 * encoder, and its finished file is copied into the caller's ByteBuffer. Owning pointers hold the
 * context and the encoder's buffer, so each early return frees what exists by then.
 */
#include "png_writer.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <spng.h>

#include "allocate_bytes.h"

namespace {

using SpngContext = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// The context is made without an allocator of its own, so libspng's buffer comes from malloc and
// must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* bytes) const noexcept { std::free(bytes); }
};

}  // namespace

bool encode_png4(std::uint32_t width, std::uint32_t height, const std::array<PaletteColor, 16>& palette,
                 const std::uint8_t* rows, ByteBuffer& png) {
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        return false;
    }
    const SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx || spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0) {
        return false;
    }
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 4;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        plte.entries[i] = {palette[i].red, palette[i].green, palette[i].blue, 255};
    }
    // Rounded up for an odd width: 5 pixels take (5 + 1) / 2 = 3 bytes.
    const std::size_t row_bytes = (std::size_t{width} + 1) / 2;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0 || spng_set_plte(ctx.get(), &plte) != 0 ||
        spng_encode_image(ctx.get(), rows, row_bytes * height, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
        return false;
    }
    std::size_t length = 0;
    int error = 0;
    // The encoder's buffer is ours once taken, to free.
    const std::unique_ptr<void, FreeDeleter> encoded(spng_get_png_buffer(ctx.get(), &length, &error));
    if (!encoded || error != 0 || !allocate_bytes(png, length)) {
        return false;
    }
    std::memcpy(png.data.get(), encoded.get(), length);
    return true;
}
