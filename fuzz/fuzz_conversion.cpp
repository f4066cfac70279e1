// Runs the whole conversion on arbitrary bytes, in memory: the format check,
// header decoding, palette matching, every gate, the pixel decoding, the
// plane split and both sprite layouts.
//
// Built with libFuzzer as quadrelle_fuzz; built without it (fuzz_replay.cpp)
// as a plain program that replays the files it is given.

#include <cstdint>
#include <vector>

#include "convert_bitmap.h"
#include "load_file.h"
#include "sprite_file.h"

namespace {

bool append(void* context, const std::uint8_t* bytes, std::size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), bytes, bytes + size);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileImage image;
    if (load_bytes(data, size, image) != LoadStatus::loaded) {
        return 0;
    }
    const Conversion conversion = convert_bitmap(image);
    if (conversion.problem != BitmapProblem::none) {
        return 0;
    }
    const PlaneSet& planes = conversion.planes;
    for (const auto layout : {std::optional<SpriteLayout>(SpriteLayout::per_line),
                              std::optional<SpriteLayout>(SpriteLayout::whole_sprite),
                              std::optional<SpriteLayout>()}) {
        std::vector<std::uint8_t> sprite;
        if (!emit_sprite(*conversion.header, planes, layout, append, &sprite)) {
            __builtin_trap();
        }
        // Two size bytes, then all four planes or none.
        const std::size_t expected = 2 + (layout ? 4 * planes.plane_length : 0);
        if (sprite.size() != expected || sprite_file_size(planes, layout) != expected) {
            __builtin_trap();
        }
    }
    return 0;
}
