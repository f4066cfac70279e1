#include "sprite_output.h"

#include "replace_file.h"
#include "sprite_file.h"

std::optional<SpriteLayout> layout_from_mode(const char* mode) {
    if (mode == nullptr || mode[0] == '0') {
        return SpriteLayout::per_line;
    }
    if (mode[0] == '1') {
        return SpriteLayout::whole_sprite;
    }
    return std::nullopt;
}

SpriteWriteResult write_sprite(const std::string& target, std::optional<SpriteLayout> layout,
                               const BitmapHeader& header, const PlaneSet& planes) {
    SpriteWriteResult result{SpriteWrite::no_name, target};
    if (target.empty()) {
        return result;
    }
    const std::array<std::uint8_t, 2> size_bytes = sprite_header(header);
    // A folder, a device or a pipe at the path is a write error like any other.
    const ReplaceResult replaced = replace_file(target, sprite_pieces(sprite_size_of(header), size_bytes, planes, layout));
    result.outcome = replaced.status == ReplaceStatus::replaced ? SpriteWrite::written : SpriteWrite::cannot_write;
    return result;
}
