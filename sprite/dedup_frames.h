#pragma once

#include <cstdint>
#include <vector>

#include "byte_buffer.h"

// Each distinct stored frame once. Frames of `frame_bytes` follow one
// another in `sprite`, and in `mask` (nullptr for none) at the same offsets;
// two are the same when both their sprite bytes and their mask bytes are
// (interleaved, the mask's bytes are in the sprite's). A frame equal to an
// earlier one is dropped, the others move down in place, in their order of
// first appearance, and the buffers' sizes shrink to the frames kept.
//
// `stored_of[c]` is the kept frame that frame c now is. Frames are found by
// a hash of their bytes, and told apart by the bytes themselves. Besides
// `stored_of`, it takes a table of 4.5 bytes a frame (8 for fewer than half
// a million frames, at most 4 MiB). False when out of memory, with the
// buffers as they were and `stored_of` empty.
bool dedup_frames(std::uint64_t frame_bytes, ByteBuffer& sprite, ByteBuffer* mask,
                  std::vector<std::uint32_t>& stored_of, std::uint64_t& stored);

// The same with each frame's hash put through `hash` first, for tests: a
// hash that sends many frames to one slot of the table, or to its end.
bool dedup_frames_hashed_as(std::uint64_t (*hash)(std::uint64_t), std::uint64_t frame_bytes, ByteBuffer& sprite,
                            ByteBuffer* mask, std::vector<std::uint32_t>& stored_of, std::uint64_t& stored);
