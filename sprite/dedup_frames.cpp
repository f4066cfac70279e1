#include "dedup_frames.h"

#include <cstring>
#include <new>

#include "allocate_bytes.h"

namespace {

// A 64-bit hash of a run of bytes, 8 at a time.
std::uint64_t hash_bytes(const std::uint8_t* bytes, std::uint64_t length, std::uint64_t h) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
    std::uint64_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * multiplier;
        h ^= h >> 32;
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, bytes + i, static_cast<std::size_t>(length - i));
    h = (h ^ rest ^ length) * multiplier;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9u;
    return h ^ h >> 32;
}

// The table of kept frames: open addressing, a slot holding the top 32 bits
// of a frame's hash and its kept index + 1, 0 for an empty slot. It lives
// in a buffer of allocate_bytes, on huge pages when it is large: a table of
// millions of frames is read at random.
struct FrameTable {
    ByteBuffer bytes;
    std::uint64_t mask = 0;

    std::uint64_t slot(std::uint64_t i) const {
        std::uint64_t entry;
        std::memcpy(&entry, bytes.data.get() + 8 * i, 8);
        return entry;
    }
    void set(std::uint64_t i, std::uint64_t entry) { std::memcpy(bytes.data.get() + 8 * i, &entry, 8); }
    void prefetch(std::uint64_t h) const {
#if defined(__GNUC__)
        __builtin_prefetch(bytes.data.get() + 8 * (h & mask));
#else
        (void)h;
#endif
    }
};

bool make_table(FrameTable& table, std::uint64_t frames) {
    std::uint64_t size = 16;
    while (size < 2 * frames) {
        size *= 2;
    }
    if (!allocate_bytes(table.bytes, 8 * size)) {
        return false;
    }
    std::memset(table.bytes.data.get(), 0, table.bytes.size);
    table.mask = size - 1;
    return true;
}

// How many frames ahead their hashes are made and their first slots asked
// for, so that the table's reads overlap.
constexpr std::uint64_t lookahead = 16;

}  // namespace

bool dedup_frames(std::uint64_t frame_bytes, ByteBuffer& sprite, ByteBuffer* mask,
                  std::vector<std::uint32_t>& stored_of, std::uint64_t& stored) {
    const std::uint64_t frames = frame_bytes == 0 ? 0 : sprite.size / frame_bytes;
    FrameTable table;
    try {
        stored_of.assign(static_cast<std::size_t>(frames), 0);
    } catch (const std::bad_alloc&) {
        stored_of = {};
        return false;
    }
    if (!make_table(table, frames)) {
        stored_of = {};
        return false;
    }
    std::uint8_t* const sprite_bytes = sprite.data.get();
    std::uint8_t* const mask_bytes = mask != nullptr ? mask->data.get() : nullptr;
    const auto size = static_cast<std::size_t>(frame_bytes);
    const auto same = [&](std::uint64_t kept, std::uint64_t frame) {
        return std::memcmp(sprite_bytes + kept * frame_bytes, sprite_bytes + frame * frame_bytes, size) == 0 &&
               (mask_bytes == nullptr ||
                std::memcmp(mask_bytes + kept * frame_bytes, mask_bytes + frame * frame_bytes, size) == 0);
    };
    const auto hash_of = [&](std::uint64_t c) {
        const std::uint64_t h = hash_bytes(sprite_bytes + c * frame_bytes, frame_bytes, 0);
        return mask_bytes != nullptr ? hash_bytes(mask_bytes + c * frame_bytes, frame_bytes, h) : h;
    };
    std::uint64_t ahead[lookahead];
    for (std::uint64_t c = 0; c < lookahead && c < frames; ++c) {
        ahead[c] = hash_of(c);
        table.prefetch(ahead[c]);
    }
    stored = 0;
    for (std::uint64_t c = 0; c < frames; ++c) {
        const std::uint64_t h = ahead[c % lookahead];
        if (c + lookahead < frames) {
            ahead[c % lookahead] = hash_of(c + lookahead);
            table.prefetch(ahead[c % lookahead]);
        }
        const std::uint64_t tag = h >> 32;
        std::uint64_t slot = h & table.mask;
        bool found = false;
        for (std::uint64_t entry; (entry = table.slot(slot)) != 0; slot = (slot + 1) & table.mask) {
            const std::uint64_t kept = (entry & 0xFFFFFFFFu) - 1;
            if (entry >> 32 == tag && same(kept, c)) {
                stored_of[c] = static_cast<std::uint32_t>(kept);
                found = true;
                break;
            }
        }
        if (found) {
            continue;
        }
        // Frame c moves down to the next kept place; it is at or before c,
        // so no frame yet to be read is overwritten.
        if (stored != c) {
            std::memcpy(sprite_bytes + stored * frame_bytes, sprite_bytes + c * frame_bytes, size);
            if (mask_bytes != nullptr) {
                std::memcpy(mask_bytes + stored * frame_bytes, mask_bytes + c * frame_bytes, size);
            }
        }
        table.set(slot, tag << 32 | (stored + 1));
        stored_of[c] = static_cast<std::uint32_t>(stored);
        ++stored;
    }
    sprite.size = static_cast<std::size_t>(stored * frame_bytes);
    if (mask != nullptr) {
        mask->size = sprite.size;
    }
    return true;
}
