#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian readers over a byte block: the byte at the lower offset is
// the least significant. Callers check that the bytes are there first.

inline std::uint16_t read_u16(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t read_u32(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

// Two's complement, without relying on an implementation-defined conversion.
inline std::int32_t read_i32(const std::uint8_t* bytes, std::size_t offset) {
    const std::uint32_t value = read_u32(bytes, offset);
    if (value < 0x80000000u) {
        return static_cast<std::int32_t>(value);
    }
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) - 0x100000000LL);
}

inline void write_u16(std::uint8_t* bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void write_u32(std::uint8_t* bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
