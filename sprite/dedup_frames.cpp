#include "dedup_frames.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "allocate_bytes.h"

namespace {

std::uint64_t load64(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

std::uint32_t load32(const std::uint8_t* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// A run of 1 to 16 bytes as two words that cover it between them: its
// first and its last 8 bytes, or 4, overlapping where the run is shorter
// than two words; the first, middle and last byte of a run of 1 to 3.
// Loaded, compared and stored so, a frame of an 8 x 1 sprite (6 bytes) takes
// no call of the C library's.
constexpr std::size_t short_run = 16;

struct ShortRun {
    std::uint64_t first, last;
    bool operator==(const ShortRun&) const = default;
};

ShortRun load_short(const std::uint8_t* bytes, std::size_t length) {
    if (length >= 8) {
        return {load64(bytes), load64(bytes + length - 8)};
    }
    if (length >= 4) {
        return {load32(bytes), load32(bytes + length - 4)};
    }
    return {bytes[0], static_cast<std::uint64_t>(bytes[length / 2]) << 8 | bytes[length - 1]};
}

void store_short(std::uint8_t* bytes, std::size_t length, ShortRun run) {
    if (length >= 8) {
        std::memcpy(bytes + length - 8, &run.last, 8);
        std::memcpy(bytes, &run.first, 8);
    } else if (length >= 4) {
        const auto first = static_cast<std::uint32_t>(run.first), last = static_cast<std::uint32_t>(run.last);
        std::memcpy(bytes + length - 4, &last, 4);
        std::memcpy(bytes, &first, 4);
    } else {
        bytes[length - 1] = static_cast<std::uint8_t>(run.last);
        bytes[length / 2] = static_cast<std::uint8_t>(run.last >> 8);
        bytes[0] = static_cast<std::uint8_t>(run.first);
    }
}

// A 64-bit hash of a run of bytes, from `h` on: 8 bytes at a time, the last
// 16 (or fewer) as a short run. Its length is no part of it: every frame
// of a run has the same.
std::uint64_t hash_bytes(const std::uint8_t* bytes, std::size_t length, std::uint64_t h) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u, second = 0xBF58476D1CE4E5B9u;
    std::size_t i = 0;
    for (; length - i > short_run; i += 8) {
        h = (h ^ load64(bytes + i)) * multiplier;
        h ^= h >> 32;
    }
    const ShortRun run = load_short(bytes + i, length - i);
    h = (h ^ run.first) * multiplier;
    h = (h ^ h >> 29 ^ run.last) * second;
    return h ^ h >> 32;
}

// The frames being stored: frame c is `bytes` at c x `bytes` in the sprite
// file, and in the mask file (nullptr for none) at the same offset.
struct Frames {
    std::uint8_t* sprite;
    std::uint8_t* mask;
    std::size_t bytes;
};

std::uint64_t frame_hash(const Frames& frames, std::uint64_t c) {
    const std::uint64_t h = hash_bytes(frames.sprite + c * frames.bytes, frames.bytes, 0);
    return frames.mask != nullptr ? hash_bytes(frames.mask + c * frames.bytes, frames.bytes, h) : h;
}

bool same_bytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
    if (length <= short_run) {
        return load_short(a, length) == load_short(b, length);
    }
    return std::memcmp(a, b, length) == 0;
}

bool same_frames(const Frames& frames, std::uint64_t a, std::uint64_t b) {
    const std::uint64_t at = a * frames.bytes, bt = b * frames.bytes;
    return same_bytes(frames.sprite + at, frames.sprite + bt, frames.bytes) &&
           (frames.mask == nullptr || same_bytes(frames.mask + at, frames.mask + bt, frames.bytes));
}

// Copies a run to an earlier place it does not overlap.
void copy_bytes(std::uint8_t* to, const std::uint8_t* from, std::size_t length) {
    if (length <= short_run) {
        store_short(to, length, load_short(from, length));
    } else {
        std::memcpy(to, from, length);
    }
}

// Frame `from` to the earlier place of frame `to`.
void move_frame(const Frames& frames, std::uint64_t to, std::uint64_t from) {
    copy_bytes(frames.sprite + to * frames.bytes, frames.sprite + from * frames.bytes, frames.bytes);
    if (frames.mask != nullptr) {
        copy_bytes(frames.mask + to * frames.bytes, frames.mask + from * frames.bytes, frames.bytes);
    }
}

// The table of kept frames: open addressing with linear probing, 4 bytes a
// slot, 9 slots for every 8 frames, so that it stays at most eight ninths
// full even when every frame is distinct (and a sheet with repeats leaves
// it emptier, its searches shorter); up to a million slots (4 MiB, which
// the processor's caches hold), 2 a frame, half full at most. A slot holds a kept frame's index
// + 1 in its low `index_bits` (0 for an empty slot) and, in the bits above,
// that many bits of the frame's hash, so that most slots of other frames
// are passed over without reading a frame. It lives in a buffer of
// allocate_bytes, on huge pages when it is large: a table of millions of
// frames is read at random.
struct FrameTable {
    ByteBuffer bytes;
    std::uint64_t slots = 0;
    unsigned index_bits = 0;

    std::uint32_t slot(std::uint64_t i) const { return load32(bytes.data.get() + 4 * i); }
    void set(std::uint64_t i, std::uint32_t entry) { std::memcpy(bytes.data.get() + 4 * i, &entry, 4); }
    // The slot a hash starts its search at: its top 32 bits scaled to the
    // table.
    std::uint64_t home(std::uint64_t h) const { return (h >> 32) * slots >> 32; }
    std::uint32_t tag(std::uint64_t h) const { return static_cast<std::uint32_t>(h << index_bits); }
    std::uint32_t index_mask() const { return static_cast<std::uint32_t>((std::uint64_t{1} << index_bits) - 1); }
    // Asks for the line of a search's first slot, and for the next line
    // but when that slot starts its line: a search that passes a few full
    // slots goes on into it.
    void prefetch(std::uint64_t h) const {
#if defined(__GNUC__)
        const std::uint8_t* first = bytes.data.get() + 4 * home(h);
        __builtin_prefetch(first);
        __builtin_prefetch(first + 60);
#else
        (void)h;
#endif
    }
};

// False when out of memory, or when the frames are too many for a slot's
// 32 bits and home()'s product (2^31, far more than any picture that
// converts has).
bool make_table(FrameTable& table, std::uint64_t frames) {
    if (frames >= std::uint64_t{1} << 31) {
        return false;
    }
    // Whole 64-byte lines, and always an empty slot.
    constexpr std::uint64_t roomy_slots = std::uint64_t{1} << 20;
    const std::uint64_t slots = std::max(frames + frames / 8, std::min(2 * frames, roomy_slots));
    table.slots = (slots + 16) / 16 * 16;
    table.index_bits = static_cast<unsigned>(std::bit_width(frames));
    // And a line after the slots, which only prefetch() reaches.
    if (!allocate_bytes(table.bytes, 4 * table.slots + 64)) {
        return false;
    }
    std::memset(table.bytes.data.get(), 0, table.bytes.size);
    return true;
}

// The kept frame that frame c (of hash h) is, found in the table; or else,
// frame c kept as frame `stored`: moved down there and added to the table.
std::uint64_t keep_frame(FrameTable& table, const Frames& frames, std::uint64_t c, std::uint64_t h,
                         std::uint64_t stored) {
    const std::uint32_t tag = table.tag(h), index_mask = table.index_mask();
    std::uint64_t slot = table.home(h);
    for (std::uint32_t entry; (entry = table.slot(slot)) != 0;) {
        const std::uint64_t kept = (entry & index_mask) - 1;
        if ((entry & ~index_mask) == tag && same_frames(frames, kept, c)) {
            return kept;
        }
        if (++slot == table.slots) {
            slot = 0;
        }
    }
    // Frame c moves down to the next kept place; it is at or before c, so
    // no frame yet to be read is overwritten.
    if (stored != c) {
        move_frame(frames, stored, c);
    }
    table.set(slot, tag | static_cast<std::uint32_t>(stored + 1));
    return stored;
}

// How many frames ahead their hashes are made and their first slots asked
// for, so that the table's reads overlap.
constexpr std::uint64_t lookahead = 64;

// Every frame kept or found, in order; `hash` turns each frame's hash into
// the one the table uses (the program's keeps it: tests force collisions).
// Returns the frames kept.
template <class Hash>
std::uint64_t keep_frames(FrameTable& table, const Frames& frames, std::uint64_t count, Hash hash,
                          std::uint32_t* stored_of) {
    const auto hash_of = [&frames, &hash](std::uint64_t c) { return hash(frame_hash(frames, c)); };
    std::uint64_t ahead[lookahead];
    for (std::uint64_t c = 0; c < lookahead && c < count; ++c) {
        ahead[c] = hash_of(c);
        table.prefetch(ahead[c]);
    }
    std::uint64_t stored = 0;
    for (std::uint64_t c = 0; c < count; ++c) {
        const std::uint64_t h = ahead[c % lookahead];
        if (c + lookahead < count) {
            ahead[c % lookahead] = hash_of(c + lookahead);
            table.prefetch(ahead[c % lookahead]);
        }
        const std::uint64_t kept = keep_frame(table, frames, c, h, stored);
        stored_of[c] = static_cast<std::uint32_t>(kept);
        stored += kept == stored;
    }
    return stored;
}

template <class Hash>
bool dedup_with(Hash hash, std::uint64_t frame_bytes, ByteBuffer& sprite, ByteBuffer* mask,
                std::vector<std::uint32_t>& stored_of, std::uint64_t& stored) {
    const std::uint64_t count = frame_bytes == 0 ? 0 : sprite.size / frame_bytes;
    FrameTable table;
    try {
        // Millions of frames take a frame table of megabytes, which is all
        // written at once: on huge pages, as the files are.
        stored_of.clear();
        stored_of.reserve(static_cast<std::size_t>(count));
        advise_huge_pages_within(stored_of.data(), stored_of.capacity() * sizeof(std::uint32_t));
        stored_of.assign(static_cast<std::size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        stored_of = {};
        return false;
    }
    if (!make_table(table, count)) {
        stored_of = {};
        return false;
    }
    const Frames frames{sprite.data.get(), mask != nullptr ? mask->data.get() : nullptr,
                        static_cast<std::size_t>(frame_bytes)};
    stored = keep_frames(table, frames, count, hash, stored_of.data());
    sprite.size = static_cast<std::size_t>(stored * frame_bytes);
    if (mask != nullptr) {
        mask->size = sprite.size;
    }
    return true;
}

}  // namespace

bool dedup_frames(std::uint64_t frame_bytes, ByteBuffer& sprite, ByteBuffer* mask,
                  std::vector<std::uint32_t>& stored_of, std::uint64_t& stored) {
    return dedup_with([](std::uint64_t h) { return h; }, frame_bytes, sprite, mask, stored_of, stored);
}

bool dedup_frames_hashed_as(std::uint64_t (*hash)(std::uint64_t), std::uint64_t frame_bytes, ByteBuffer& sprite,
                            ByteBuffer* mask, std::vector<std::uint32_t>& stored_of, std::uint64_t& stored) {
    return dedup_with(hash, frame_bytes, sprite, mask, stored_of, stored);
}
