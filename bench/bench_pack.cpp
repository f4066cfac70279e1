// Packing with ZX0 (pack/zx0_pack.h), in bytes of input per second: a
// 16 x 16 frame (130 bytes), a 24,576-byte screen and the largest sprite,
// 2040 x 255 (260,102 bytes), each of sprite-like bytes: lines much like the
// one above, a background of 0 with strokes of colour pairs, the 0 bytes
// scattered in short runs; the largest sprite mostly of background, long
// runs of 0 between a few strokes a line; and the largest sprite of random
// bytes, where few offsets match.
//
//   quadrelle_bench --benchmark_filter=zx0

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "zx0_pack.h"

namespace {

// `size` bytes in lines of `line` bytes: 3 in 4 bytes repeat the one above,
// the others are 0, or in a third of cases a colour pair.
const std::vector<std::uint8_t>& sprite_like(std::size_t size, std::size_t line) {
    static std::map<std::size_t, std::vector<std::uint8_t>> made;
    std::vector<std::uint8_t>& bytes = made[size];
    if (bytes.empty()) {
        bytes.assign(size, 0);
        std::uint32_t state = 1;
        const auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return state >> 16;
        };
        for (std::size_t at = 0; at < size; ++at) {
            if (at >= line && next() % 4 != 0) {
                bytes[at] = bytes[at - line];
            } else if (next() % 3 == 0) {
                bytes[at] = static_cast<std::uint8_t>(0x11 * (next() % 16));
            }
        }
    }
    return bytes;
}

// `size` bytes in lines of `line` bytes, each of 0 but for three strokes
// of 5 to 44 bytes of one colour pair.
const std::vector<std::uint8_t>& background_like(std::size_t size, std::size_t line) {
    static std::vector<std::uint8_t> bytes;
    if (bytes.size() != size) {
        bytes.assign(size, 0);
        std::uint32_t state = 3;
        const auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return state >> 16;
        };
        for (std::size_t at = 0; at + line <= size; at += line) {
            for (int stroke = 0; stroke < 3; ++stroke) {
                const std::size_t start = next() % line;
                const std::size_t end = std::min(line, start + 5 + next() % 40);
                const auto pair = static_cast<std::uint8_t>(0x11 * (1 + next() % 15));
                std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at + start),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + end), pair);
            }
        }
    }
    return bytes;
}

const std::vector<std::uint8_t>& random_bytes(std::size_t size) {
    static std::vector<std::uint8_t> bytes;
    if (bytes.size() != size) {
        bytes.resize(size);
        std::uint32_t state = 7;
        for (std::uint8_t& byte : bytes) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(state >> 16);
        }
    }
    return bytes;
}

void pack(benchmark::State& state, const std::vector<std::uint8_t>& input) {
    std::size_t packed_size = 0;
    for (auto _ : state) {
        ByteBuffer packed;
        zx0_pack({input.data(), input.size()}, packed);
        packed_size = packed.size;
        benchmark::DoNotOptimize(packed.data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["packed"] = static_cast<double>(packed_size);
}

void zx0_frame_16x16(benchmark::State& state) { pack(state, sprite_like(2 + 128, 8)); }
void zx0_screen(benchmark::State& state) { pack(state, sprite_like(24576, 32)); }
void zx0_sprite_2040x255(benchmark::State& state) { pack(state, sprite_like(2 + 1020 * 255, 1020)); }
void zx0_sprite_2040x255_background(benchmark::State& state) { pack(state, background_like(2 + 1020 * 255, 1020)); }
void zx0_sprite_2040x255_random(benchmark::State& state) { pack(state, random_bytes(2 + 1020 * 255)); }

}  // namespace

BENCHMARK(zx0_frame_16x16)->Unit(benchmark::kMicrosecond);
BENCHMARK(zx0_screen)->Unit(benchmark::kMillisecond);
BENCHMARK(zx0_sprite_2040x255)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(zx0_sprite_2040x255_background)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(zx0_sprite_2040x255_random)->Unit(benchmark::kMillisecond)->Iterations(1);
