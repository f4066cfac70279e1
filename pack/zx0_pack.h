#pragma once

#include <cstdint>

#include "byte_buffer.h"

// ZX0 (Einar Saukas' format, version 2, forward): the blocks that rebuild
// the input left to right, literals, copies from the last offset and copies
// from a new offset (1 to 32640 bytes back), with Elias gamma codes in bit
// bytes mixed with the data bytes, and the end marker. Any standard ZX0
// decompressor (and examples/z80/unpack_zx0.asm) turns the packed bytes
// back into `input`. Every block is at most 65535 bytes long, so that a Z80
// routine counting in 16 bits unpacks it.
//
// The parse is optimal: the smallest stream over every way of cutting the
// input into blocks that a shortest-path search over (position, last
// offset, kind of the last block) finds, each offset's copies weighed with
// the literals that may follow them (zx0_pack.cpp says how). It is never
// larger than the reference compressor's output, and on incompressible
// data it can be smaller (it always keeps the all-literal route open).
//
// An empty input has no ZX0 encoding (a stream starts with a literal block
// of at least one byte), so it gives an empty `packed`, and true: nothing
// to unpack, and a decompressor must not be run on it.
//
// False when out of memory, with `packed` empty.
bool zx0_pack(ByteSpan input, ByteBuffer& packed);
