#include "sprite_output.h"

#include <algorithm>
#include <array>
#include <new>

#include "allocate_bytes.h"
#include "extra_files.h"
#include "line_file.h"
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

}  // namespace

namespace {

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

// What the sprite file or the mask file is written from: its bytes whole,
// or a line file made while it is written.
struct FileSource {
    const ByteBuffer* whole = nullptr;
    const LineFile* made = nullptr;
};

// The files made while they are written, one after another in one buffer.
struct MadeFiles {
    ByteBuffer chunk;
    LineFileMaking sprite, mask;
};

// The producers of the files made, in one chunk of the room each needs.
// False when out of memory.
bool set_made_producers(FileToWrite& sprite_file, const LineFile& sprite, FileToWrite* mask_file, const LineFile* mask,
                        MadeFiles& made) {
    if (!allocate_bytes(made.chunk,
                        std::max(line_file_chunk_bytes(sprite), mask != nullptr ? line_file_chunk_bytes(*mask) : 0))) {
        return false;
    }
    const std::span<std::uint8_t> chunk(made.chunk.data.get(), made.chunk.size);
    made.sprite.file = &sprite;
    sprite_file.producer = {&fill_line_file, &made.sprite, chunk};
    if (mask_file != nullptr) {
        made.mask.file = mask;
        mask_file->producer = {&fill_line_file, &made.mask, chunk};
    }
    return true;
}

// Everything a run's files are written from, kept until they are written.
struct WriteSet {
    ListingTexts texts;
    std::vector<FileToWrite> files;
    PackedFile packed_sprite, packed_mask;
    std::vector<PackedFileSize> packed_sizes;
    MadeFiles made;
};

// The files of the run in `set`, with what they are written from: none
// when a listing's frame table would be refused or there is no memory for
// them (the outcome, in `refused`), before any file is touched. A file
// made while written is neither packed nor in a listing of bytes
// (needs_whole_files).
bool prepare_files(const SpriteOutput& output, FileSource sprite, const FileSource* mask, bool mask_file, WriteSet& set,
                   SpriteWriteResult& refused) {
    try {
        set.texts.facts = facts_of(output, mask_file);
        // A listing's frame table holds 16-bit words. Its offsets are the
        // unpacked files' but with frames packed on their own, so that a
        // sheet refused is refused before the time its packing takes.
        const auto offsets_too_large = [&]() {
            const std::string* listing = listing_past_its_offsets(output, set.texts.facts);
            if (listing != nullptr) {
                refused = outcome_of(SpriteWrite::offsets_too_large, *listing, largest_frame_offset(set.texts.facts));
            }
            return listing != nullptr;
        };
        if (output.packing != Packing::frames && offsets_too_large()) {
            return false;
        }
        std::vector<ByteSpan> sprite_spans, mask_spans;
        if (sprite.whole != nullptr) {
            sprite_spans.push_back(span_of(*sprite.whole));
        }
        if (mask_file && mask->whole != nullptr) {
            mask_spans.push_back(span_of(*mask->whole));
        }
        if (output.packing != Packing::none && sprite.whole != nullptr) {
            if (!pack_files(output, *sprite.whole, mask != nullptr ? mask->whole : nullptr, mask_file, set.texts.facts,
                            set.packed_sprite, set.packed_mask, set.packed_sizes)) {
                refused = outcome_of(SpriteWrite::out_of_memory, output.sprite);
                return false;
            }
            sprite_spans = set.packed_sprite.spans;
            mask_spans = set.packed_mask.spans;
        }
        if (output.packing == Packing::frames && offsets_too_large()) {
            return false;
        }
        set.files = files_of(output, sprite_spans, mask_spans, mask_file, set.texts);
        // The mask file follows the sprite's (extra_files' first row).
        const bool mask_made = mask_file && mask->made != nullptr;
        if (sprite.made != nullptr &&
            !set_made_producers(set.files[0], *sprite.made, mask_made ? &set.files[1] : nullptr,
                                mask_made ? mask->made : nullptr, set.made)) {
            refused = outcome_of(SpriteWrite::out_of_memory, output.sprite);
            return false;
        }
    } catch (const std::bad_alloc&) {
        refused = outcome_of(SpriteWrite::out_of_memory, output.sprite);
        return false;
    }
    return true;
}

// The sprite file and the mask file, from their bytes or made while
// written, and every other file of the run.
SpriteWriteResult write_files(const SpriteOutput& output, FileSource sprite, const FileSource* mask) {
    if (output.sprite.empty()) {
        return outcome_of(SpriteWrite::no_name, "");
    }
    // The caller gives a mask only where the run writes a mask file.
    const bool mask_file = mask != nullptr && !output.mask.empty();
    WriteSet set;
    if (SpriteWriteResult refused; !prepare_files(output, sprite, mask, mask_file, set, refused)) {
        return refused;
    }
    const ReplaceResult replaced = replace_files(set.files);
    // A folder, a device or a pipe at a path is a write error like any other.
    if (replaced.status != ReplaceStatus::replaced) {
        SpriteWriteResult failed = outcome_of(SpriteWrite::cannot_write, set.files[replaced.failed].path);
        if (replaced.left_new < set.files.size()) {
            failed.left_new = set.files[replaced.left_new].path;
            failed.old_copy = replaced.old_copy;
        }
        return failed;
    }
    SpriteWriteResult written = outcome_of(SpriteWrite::written, output.sprite);
    written.packed = std::move(set.packed_sizes);
    return written;
}

}  // namespace

bool needs_whole_files(const Options& options) {
    if (options.zx0 || options.zx0_frames) {
        return true;
    }
    for (const ExtraFile& extra : extra_files) {
        if (extra.reads_bytes && extra.asked(options, true)) {
            return true;
        }
    }
    return false;
}

SpriteWriteResult write_sprite_files(const SpriteOutput& output, const ByteBuffer& sprite, const ByteBuffer* mask) {
    const FileSource mask_source{mask, nullptr};
    return write_files(output, {&sprite, nullptr}, mask != nullptr ? &mask_source : nullptr);
}

SpriteWriteResult write_made_sprite_files(const SpriteOutput& output, const LineFile& sprite, const LineFile* mask) {
    const FileSource mask_source{nullptr, mask};
    return write_files(output, {nullptr, &sprite}, mask != nullptr ? &mask_source : nullptr);
}
