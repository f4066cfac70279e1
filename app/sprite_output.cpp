#include "sprite_output.h"

#include <algorithm>
#include <array>
#include <new>

#include "extra_files.h"
#include "path_style.h"
#include "replace_file.h"
#include "screen_file.h"
#include "sprite_file.h"
#include "sprite_listing.h"
#include "sprite_name.h"
#include "zx0_pack.h"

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

ByteSpan span_of(const ByteBuffer& buffer) { return {buffer.data.get(), buffer.size}; }

std::uint64_t layout_fact(const std::optional<SpriteLayout>& layout) {
    if (!layout) {
        return 2;
    }
    return *layout == SpriteLayout::per_line ? 0 : 1;
}

// The facts describe a stored frame: with shifts, one byte column wider
// than the frame cut from the picture.
SpriteFacts facts_of(const SpriteOutput& output, bool mask_file) {
    SpriteFacts facts;
    facts.prefix = output.prefix.empty() ? listing_prefix(output.sprite) : output.prefix;
    facts.sprite_file = file_name_of(output.sprite);
    facts.input = output.input;
    for (const std::string* path : {&output.sprite, &output.mask, &output.asm_listing, &output.c_listing}) {
        if (!path->empty() && (path != &output.mask || mask_file)) {
            facts.targets.push_back(*path);
        }
    }
    facts.incbin_dir = output.incbin_dir;
    if (output.screen) {
        facts.screen = true;
        facts.block_bytes = screen_block_bytes;
        facts.bytes = screen_file_bytes;
        return facts;
    }
    const SpriteSize stored = stored_size(output.shape);
    facts.width = stored.line_bytes * 8;
    facts.frame_width = output.shape.frame.line_bytes * 8;
    facts.height = stored.height;
    facts.frames = output_frames(output);
    facts.line_bytes = stored.line_bytes;
    facts.block_bytes = stored.line_bytes * stored.height;
    facts.frame_bytes = output_frame_bytes(output);
    facts.header_bytes = frame_header_bytes;
    facts.layout = layout_fact(output.shape.layout);
    facts.interleaved = output.shape.interleave ? 1 : 0;
    facts.shifts = output.shape.shifts;
    facts.stored = output.stored_frames != 0 ? output.stored_frames : shape_copies(output.shape);
    facts.bytes = facts.stored * facts.frame_bytes;
    facts.stored_of = output.stored_of;
    facts.mask_file = mask_file ? file_name_of(output.mask) : "";
    return facts;
}

// A file written packed: its streams (the file's one, or one for each
// stored frame), the spans it is written from, and its packed bytes.
struct PackedFile {
    std::vector<ByteBuffer> streams;
    std::vector<ByteSpan> spans;
    std::uint64_t bytes = 0;
};

// Packs `file` whole, or with `frame_bytes` each `frame_bytes` bytes of it
// on their own; with frames, `starts` is where each frame's stream starts
// and, last, the packed file's end. False when out of memory.
bool pack_file(ByteSpan file, std::uint64_t frame_bytes, PackedFile& packed, std::vector<std::uint64_t>& starts) {
    const std::size_t step = frame_bytes != 0 ? static_cast<std::size_t>(frame_bytes) : file.size;
    for (std::size_t at = 0; at < file.size; at += step) {
        ByteBuffer& stream = packed.streams.emplace_back();
        if (!zx0_pack({file.data + at, std::min(step, file.size - at)}, stream)) {
            return false;
        }
        if (frame_bytes != 0) {
            starts.push_back(packed.bytes);
        }
        packed.spans.push_back(span_of(stream));
        packed.bytes += stream.size;
    }
    if (frame_bytes != 0) {
        starts.push_back(packed.bytes);
    }
    return true;
}

// The sprite and mask files packed as the output asks, their sizes in the
// facts and in `sizes`. False when out of memory.
bool pack_files(const SpriteOutput& output, const ByteBuffer& sprite, const ByteBuffer* mask, bool mask_file,
                SpriteFacts& facts, PackedFile& packed_sprite, PackedFile& packed_mask,
                std::vector<PackedFileSize>& sizes) {
    const std::uint64_t frame_bytes = output.packing == Packing::frames ? facts.frame_bytes : 0;
    if (!pack_file(span_of(sprite), frame_bytes, packed_sprite, facts.packed_starts)) {
        return false;
    }
    facts.packed_bytes = packed_sprite.bytes;
    sizes.push_back({output.sprite, sprite.size, packed_sprite.bytes});
    if (mask_file) {
        if (!pack_file(span_of(*mask), frame_bytes, packed_mask, facts.mask_starts)) {
            return false;
        }
        facts.packed_mask = packed_mask.bytes;
        sizes.push_back({output.mask, mask->size, packed_mask.bytes});
    }
    return true;
}

// The listings are made while they are written, in chunks of this size.
constexpr std::size_t listing_chunk_bytes = 256 * 1024;

// What the files are written from besides the sprite and the mask: the
// facts, and for each listing its text, made a chunk at a time in `chunk`.
struct ListingTexts {
    SpriteFacts facts;
    struct Listing {
        ListingText text;
        std::vector<std::uint8_t> chunk;
    };
    std::array<Listing, extra_files.size()> listings;
};

// Every file of the run, the sprite and the mask from their spans, a
// listing a producer; what they are made from is kept in `texts` until the
// files are written.
std::vector<FileToWrite> files_of(const SpriteOutput& output, const std::vector<ByteSpan>& sprite_spans,
                                  const std::vector<ByteSpan>& mask_spans, bool mask_file, ListingTexts& texts) {
    std::vector<FileToWrite> files{{output.sprite, sprite_spans, {}}};
    for (std::size_t i = 0; i < extra_files.size(); ++i) {
        const ExtraFile& extra = extra_files[i];
        const std::string& path = output.*extra.path;
        if (path.empty()) {
            continue;
        }
        if (extra.text == nullptr) {
            if (mask_file) {
                files.push_back({path, mask_spans, {}});
            }
            continue;
        }
        ListingTexts::Listing& listing = texts.listings[i];
        listing.text = extra.text(texts.facts, sprite_spans, mask_spans);
        listing.chunk.resize(listing_chunk_bytes);
        files.push_back({path, {}, {&fill_listing, &listing.text, listing.chunk}});
    }
    return files;
}

SpriteWriteResult outcome_of(SpriteWrite outcome, std::string target, std::uint64_t largest_offset = 0) {
    SpriteWriteResult result;
    result.outcome = outcome;
    result.target = std::move(target);
    result.largest_offset = largest_offset;
    return result;
}

// The first listing the run writes with a frame table, when the largest
// frame offset is past what its 16-bit words hold; or none.
const std::string* listing_past_its_offsets(const SpriteOutput& output, const SpriteFacts& facts) {
    if (largest_frame_offset(facts) <= frame_offset_most) {
        return nullptr;
    }
    for (const ExtraFile& extra : extra_files) {
        if (extra.frame_table && !(output.*extra.path).empty()) {
            return &(output.*extra.path);
        }
    }
    return nullptr;
}

}  // namespace

SpriteWriteResult write_sprite_files(const SpriteOutput& output, const ByteBuffer& sprite, const ByteBuffer* mask) {
    if (output.sprite.empty()) {
        return outcome_of(SpriteWrite::no_name, "");
    }
    // The caller gives a mask only where the run writes a mask file.
    const bool mask_file = mask != nullptr && !output.mask.empty();
    // What the listings are made from: a failed allocation there is a
    // message, before any file is touched.
    ListingTexts texts;
    std::vector<FileToWrite> files;
    PackedFile packed_sprite, packed_mask;
    std::vector<PackedFileSize> packed_sizes;
    try {
        texts.facts = facts_of(output, mask_file);
        // A listing's frame table holds 16-bit words. Its offsets are the
        // unpacked files' but with frames packed on their own, so that a
        // sheet refused is refused before the time its packing takes.
        if (output.packing != Packing::frames) {
            if (const std::string* listing = listing_past_its_offsets(output, texts.facts)) {
                return outcome_of(SpriteWrite::offsets_too_large, *listing, largest_frame_offset(texts.facts));
            }
        }
        std::vector<ByteSpan> sprite_spans{span_of(sprite)};
        std::vector<ByteSpan> mask_spans;
        if (mask_file) {
            mask_spans.push_back(span_of(*mask));
        }
        if (output.packing != Packing::none) {
            if (!pack_files(output, sprite, mask, mask_file, texts.facts, packed_sprite, packed_mask, packed_sizes)) {
                return outcome_of(SpriteWrite::out_of_memory, output.sprite);
            }
            sprite_spans = packed_sprite.spans;
            mask_spans = packed_mask.spans;
        }
        if (output.packing == Packing::frames) {
            if (const std::string* listing = listing_past_its_offsets(output, texts.facts)) {
                return outcome_of(SpriteWrite::offsets_too_large, *listing, largest_frame_offset(texts.facts));
            }
        }
        files = files_of(output, sprite_spans, mask_spans, mask_file, texts);
    } catch (const std::bad_alloc&) {
        return outcome_of(SpriteWrite::out_of_memory, output.sprite);
    }
    const ReplaceResult replaced = replace_files(files);
    // A folder, a device or a pipe at a path is a write error like any other.
    if (replaced.status != ReplaceStatus::replaced) {
        SpriteWriteResult failed = outcome_of(SpriteWrite::cannot_write, files[replaced.failed].path);
        if (replaced.left_new < files.size()) {
            failed.left_new = files[replaced.left_new].path;
            failed.old_copy = replaced.old_copy;
        }
        return failed;
    }
    SpriteWriteResult written = outcome_of(SpriteWrite::written, output.sprite);
    written.packed = std::move(packed_sizes);
    return written;
}
