#include "sprite_output.h"

#include "path_style.h"
#include "replace_file.h"
#include "sprite_file.h"
#include "sprite_listing.h"
#include "sprite_name.h"

std::optional<SpriteLayout> layout_from_mode(const char* mode) {
    if (mode == nullptr || mode[0] == '0') {
        return SpriteLayout::per_line;
    }
    if (mode[0] == '1') {
        return SpriteLayout::whole_sprite;
    }
    return std::nullopt;
}

std::uint64_t output_frames(const SpriteOutput& output) { return frame_count(output.picture, output.frame); }

std::uint64_t output_frame_bytes(const SpriteOutput& output) {
    const std::uint64_t block_bytes = output.frame.line_bytes * output.frame.height;
    if (!output.layout) {
        return 2;
    }
    return 2 + (output.interleave ? 8 : 4) * block_bytes;
}

namespace {

std::string file_name_of(const std::string& path) { return path.substr(file_name_start(path)); }

SpriteFacts facts_of(const SpriteOutput& output, bool mask_file) {
    SpriteFacts facts;
    facts.prefix = listing_prefix(output.sprite);
    facts.width = output.frame.line_bytes * 8;
    facts.height = output.frame.height;
    facts.frames = output_frames(output);
    facts.line_bytes = output.frame.line_bytes;
    facts.block_bytes = output.frame.line_bytes * output.frame.height;
    facts.frame_bytes = output_frame_bytes(output);
    facts.bytes = facts.frames * facts.frame_bytes;
    facts.sprite_file = file_name_of(output.sprite);
    facts.mask_file = mask_file ? file_name_of(output.mask) : "";
    facts.incbin_dir = output.incbin_dir;
    return facts;
}

}  // namespace

SpriteWriteResult write_sprite_files(const SpriteOutput& output, const PlaneSet& planes, const PlaneSet* mask) {
    if (output.sprite.empty()) {
        return {SpriteWrite::no_name, ""};
    }
    const std::array<std::uint8_t, 2> size_bytes = size_bytes_of(output.frame);
    std::vector<ByteSpan> sprite = sprite_pieces(output.picture, output.frame, size_bytes, planes, output.layout);
    std::vector<ByteSpan> mask_pieces;
    if (mask != nullptr) {
        mask_pieces = sprite_pieces(output.picture, output.frame, size_bytes, *mask, output.layout);
    }
    ByteBuffer interleaved;
    if (output.interleave) {
        interleaved = interleave(sprite, mask_pieces);
        if (!interleaved.data) {
            return {SpriteWrite::cannot_write, output.sprite};
        }
        sprite = {ByteSpan{interleaved.data.get(), interleaved.size}};
    }

    std::vector<FileToWrite> files{{output.sprite, sprite}};
    const bool mask_file = mask != nullptr && !output.interleave && !output.mask.empty();
    if (mask_file) {
        files.push_back({output.mask, mask_pieces});
    }
    // The listings' texts live until the files are written.
    std::string asm_text, c_text;
    const SpriteFacts facts = facts_of(output, mask_file);
    if (!output.asm_listing.empty()) {
        asm_text = asm_listing(facts);
        files.push_back({output.asm_listing, {ByteSpan{reinterpret_cast<const std::uint8_t*>(asm_text.data()),
                                                       asm_text.size()}}});
    }
    if (!output.c_listing.empty()) {
        c_text = c_listing(facts, sprite, mask_pieces);
        files.push_back({output.c_listing, {ByteSpan{reinterpret_cast<const std::uint8_t*>(c_text.data()),
                                                     c_text.size()}}});
    }
    const ReplaceResult replaced = replace_files(files);
    // A folder, a device or a pipe at a path is a write error like any other.
    if (replaced.status != ReplaceStatus::replaced) {
        return {SpriteWrite::cannot_write, files[replaced.failed].path};
    }
    return {SpriteWrite::written, output.sprite};
}
