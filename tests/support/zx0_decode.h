#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A ZX0 decoder (version 2, forward) for the tests, written apart from the
// packer as a second reading of the format: it checks every bound. False,
// with the bytes made so far in `out`, when the stream reads past its end,
// copies from before the output's start, would make more than `limit`
// bytes, or has bytes after its end marker.
bool zx0_decode(const std::uint8_t* packed, std::size_t size, std::vector<std::uint8_t>& out,
                std::size_t limit = std::size_t{1} << 26);
