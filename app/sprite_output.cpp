#include "sprite_output.h"

#include <new>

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

std::uint64_t output_frames(const SpriteOutput& output) { return shape_frames(output.shape); }

std::uint64_t output_frame_bytes(const SpriteOutput& output) { return shape_frame_bytes(output.shape); }

namespace {

std::string file_name_of(const std::string& path) { return path.substr(file_name_start(path)); }

SpriteFacts facts_of(const SpriteOutput& output, bool mask_file) {
    SpriteFacts facts;
    facts.prefix = listing_prefix(output.sprite);
    facts.width = output.shape.frame.line_bytes * 8;
    facts.height = output.shape.frame.height;
    facts.frames = output_frames(output);
    facts.line_bytes = output.shape.frame.line_bytes;
    facts.block_bytes = output.shape.frame.line_bytes * output.shape.frame.height;
    facts.frame_bytes = output_frame_bytes(output);
    facts.bytes = facts.frames * facts.frame_bytes;
    facts.sprite_file = file_name_of(output.sprite);
    facts.mask_file = mask_file ? file_name_of(output.mask) : "";
    facts.incbin_dir = output.incbin_dir;
    return facts;
}

}  // namespace

namespace {

ByteSpan span_of(const ByteBuffer& buffer) { return {buffer.data.get(), buffer.size}; }

ByteSpan span_of(const std::string& text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

// The C header is made while it is written, in chunks of this size.
constexpr std::size_t c_listing_chunk_bytes = 256 * 1024;

// What the files are written from besides the sprite and the mask: the
// include's text, and the C header's text made a chunk at a time in `chunk`.
struct ListingTexts {
    std::string asm_text;
    CListingText c_text;
    std::vector<std::uint8_t> chunk;
};

// Every file of the run, each one span or, for the C header, a producer;
// what they are made from is kept in `texts` until the files are written.
std::vector<FileToWrite> files_of(const SpriteOutput& output, const ByteBuffer& sprite, const ByteBuffer* mask,
                                  ListingTexts& texts) {
    std::vector<FileToWrite> files{{output.sprite, {span_of(sprite)}, {}}};
    const bool mask_file = mask != nullptr && !output.shape.interleave && !output.mask.empty();
    if (mask_file) {
        files.push_back({output.mask, {span_of(*mask)}, {}});
    }
    const SpriteFacts facts = facts_of(output, mask_file);
    if (!output.asm_listing.empty()) {
        texts.asm_text = asm_listing(facts);
        files.push_back({output.asm_listing, {span_of(texts.asm_text)}, {}});
    }
    if (!output.c_listing.empty()) {
        const std::vector<ByteSpan> mask_spans = mask_file ? std::vector<ByteSpan>{span_of(*mask)} : std::vector<ByteSpan>{};
        texts.c_text = c_listing_text(facts, {span_of(sprite)}, mask_spans);
        texts.chunk.resize(c_listing_chunk_bytes);
        files.push_back({output.c_listing, {}, {&fill_c_listing, &texts.c_text, texts.chunk}});
    }
    return files;
}

}  // namespace

SpriteWriteResult write_sprite_files(const SpriteOutput& output, const ByteBuffer& sprite, const ByteBuffer* mask) {
    if (output.sprite.empty()) {
        return {SpriteWrite::no_name, ""};
    }
    // What the listings are made from: a failed allocation there is a
    // message, before any file is touched.
    ListingTexts texts;
    std::vector<FileToWrite> files;
    try {
        files = files_of(output, sprite, mask, texts);
    } catch (const std::bad_alloc&) {
        return {SpriteWrite::out_of_memory, output.sprite};
    }
    const ReplaceResult replaced = replace_files(files);
    // A folder, a device or a pipe at a path is a write error like any other.
    if (replaced.status != ReplaceStatus::replaced) {
        return {SpriteWrite::cannot_write, files[replaced.failed].path};
    }
    return {SpriteWrite::written, output.sprite};
}
