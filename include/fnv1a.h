#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

// FNV-1a of a text's bytes, in 32 or 64 bits: a hash that is the same on
// every machine. Each byte is XORed into the hash, which is then multiplied
// by the FNV prime of its width; the hash starts from the offset basis.
template <class Hash>
constexpr Hash fnv1a(std::string_view text) {
    static_assert(std::is_same_v<Hash, std::uint32_t> || std::is_same_v<Hash, std::uint64_t>);
    constexpr bool wide = std::is_same_v<Hash, std::uint64_t>;
    constexpr Hash prime = wide ? Hash(0x100000001B3u) : Hash(16777619u);
    Hash hash = wide ? Hash(0xCBF29CE484222325u) : Hash(2166136261u);
    for (const char c : text) {
        hash = static_cast<Hash>((hash ^ static_cast<unsigned char>(c)) * prime);
    }
    return hash;
}

// The published values of the empty text and of "a".
static_assert(fnv1a<std::uint32_t>("") == 0x811C9DC5u && fnv1a<std::uint32_t>("a") == 0xE40C292Cu);
static_assert(fnv1a<std::uint64_t>("") == 0xCBF29CE484222325u && fnv1a<std::uint64_t>("a") == 0xAF63DC4C8601EC8Cu);
