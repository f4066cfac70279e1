#include "pixel_encoding.h"

#include <array>
#include <cstddef>

#include "screen_byte.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(QUADRELLE_NO_SIMD)
#define QUADRELLE_SPLIT_SSSE3 1
#include <cpuid.h>
#include <immintrin.h>
// The C library's record of the processor; its header is C that clang's
// C++ does not take (_Bool).
#if defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define QUADRELLE_GLIBC_CPU_FEATURES 1
#endif
#endif

// The bits of a screen byte are drawn in screen_byte.h. Both tables follow
// from the screen colours' levels.

namespace {

// A screen colour's pixel code: bright when a channel is at the bright
// level, and each channel's bit when it is on.
constexpr std::uint8_t code_of(const ScreenColorInfo& color) {
    const bool bright = color.red == bright_level || color.green == bright_level || color.blue == bright_level;
    return static_cast<std::uint8_t>((bright ? code_bright : 0) | (color.green != 0 ? code_green : 0) |
                                     (color.red != 0 ? code_red : 0) | (color.blue != 0 ? code_blue : 0));
}

// Index 15 is never produced and has no bits.
constexpr std::array<std::uint8_t, 16> pixel_bits(PixelBitPositions at) {
    std::array<std::uint8_t, 16> bits{};
    for (std::size_t i = 0; i < screen_colors.size(); ++i) {
        bits[i] = screen_bits_of(code_of(screen_colors[i]), at);
    }
    return bits;
}

constexpr std::array<std::uint8_t, 16> left_table = pixel_bits(left_pixel);
constexpr std::array<std::uint8_t, 16> right_table = pixel_bits(right_pixel);

// The screen's own bits for a few colours, as the machine defines them.
static_assert(left_table[1] == 0x42 && right_table[1] == 0x90);    // red
static_assert(left_table[2] == 0x02 && right_table[2] == 0x10);    // red dark
static_assert(left_table[5] == 0x41 && right_table[5] == 0x88);    // blue
static_assert(left_table[12] == 0x05 && right_table[12] == 0x28);  // cyan dark
static_assert(left_table[13] == 0x47 && right_table[13] == 0xB8);  // white
static_assert(left_table[14] == 0x07 && right_table[14] == 0x38);  // grey
static_assert(left_table[0] == 0 && right_table[0] == 0 && left_table[15] == 0 && right_table[15] == 0);

}  // namespace

const std::array<std::uint8_t, 16> left_pixel_bits = left_table;
const std::array<std::uint8_t, 16> right_pixel_bits = right_table;

namespace {

// White has every bit of a pixel.
constexpr ScreenColor every_bit = 13;
static_assert(left_table[every_bit] == 0x47 && right_table[every_bit] == 0xB8 &&
              (left_table[every_bit] | right_table[every_bit]) == 0xFF);

}  // namespace

PaletteMap mask_map(const PaletteIndexSet& see_through) {
    PaletteMap map;
    for (unsigned i = 0; i < map.entries.size(); ++i) {
        map.entries[i] = see_through.test(i) ? every_bit : 0;
    }
    return map;
}

std::uint8_t encode_pixel_pair(std::uint8_t pixels, const PaletteMap& map) {
    // A ScreenColor is 0 to 15; the mask keeps any stray value in the tables.
    const ScreenColor left = map.entries[pixels >> 4] & 0x0F;
    const ScreenColor right = map.entries[pixels & 0x0F] & 0x0F;
    return static_cast<std::uint8_t>(right_pixel_bits[right] | left_pixel_bits[left]);
}

namespace {

// Deals `groups` runs of 8 pixels out over the planes, starting at run
// `first`, through the table of all 256 encoded bytes.
void split_runs(const std::uint8_t* in, std::uint8_t* const plane[4], std::size_t first, std::size_t groups,
                const std::uint8_t* screen_byte) {
    in += 4 * first;
    for (std::size_t g = first; g < groups; ++g, in += 4) {
        for (unsigned k = 0; k < 4; ++k) {
            plane[k][g] = screen_byte[in[k]];
        }
    }
}

#ifdef QUADRELLE_SPLIT_SSSE3

// The same, 16 runs (64 bytes) at a time with SSSE3's byte shuffle as a
// 16-entry table: each nibble looks up its pixel bits in the table of its
// position, composed with the palette map. Returns the runs it dealt out.
__attribute__((target("ssse3"))) std::size_t split_runs_ssse3(const std::uint8_t* in, std::uint8_t* const plane[4],
                                                              std::size_t groups, const PlaneSplit& split) {
    const __m128i left_table = _mm_load_si128(reinterpret_cast<const __m128i*>(split.left.data()));
    const __m128i right_table = _mm_load_si128(reinterpret_cast<const __m128i*>(split.right.data()));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    // Byte k of each of 4 runs, then byte k + 1 ...: [p0 x4, p1 x4, p2 x4, p3 x4].
    const __m128i by_plane = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);

    std::size_t g = 0;
    for (; g + 16 <= groups; g += 16, in += 64) {
        __m128i v[4];
        for (unsigned j = 0; j < 4; ++j) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * j));
            const __m128i low = _mm_and_si128(bytes, nibble);
            const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
            const __m128i screen = _mm_or_si128(_mm_shuffle_epi8(right_table, low), _mm_shuffle_epi8(left_table, high));
            v[j] = _mm_shuffle_epi8(screen, by_plane);
        }
        // Transpose the 4 x 4 blocks of 4 bytes: plane k's 16 bytes together.
        const __m128i planes01_a = _mm_unpacklo_epi32(v[0], v[1]);
        const __m128i planes01_b = _mm_unpacklo_epi32(v[2], v[3]);
        const __m128i planes23_a = _mm_unpackhi_epi32(v[0], v[1]);
        const __m128i planes23_b = _mm_unpackhi_epi32(v[2], v[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plane[0] + g), _mm_unpacklo_epi64(planes01_a, planes01_b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plane[1] + g), _mm_unpackhi_epi64(planes01_a, planes01_b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plane[2] + g), _mm_unpacklo_epi64(planes23_a, planes23_b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plane[3] + g), _mm_unpackhi_epi64(planes23_a, planes23_b));
    }
    return g;
}

// Whether the processor has SSSE3: bit 9 of ECX in cpuid leaf 1. Under a
// hypervisor each cpuid is a trip out of the virtual machine, so it is
// asked once a run, one leaf (where the compiler's feature test would first
// ask for every feature the processor has); and with the GNU C library not
// at all, since the library asked at its start and keeps the answers.
bool has_ssse3() {
#ifdef QUADRELLE_GLIBC_CPU_FEATURES
    return CPU_FEATURE_ACTIVE(SSSE3);
#else
    static const bool has = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
    }();
    return has;
#endif
}
#endif

// `groups` runs from `in`, plane k's bytes one after another from out[k].
void split_groups(const std::uint8_t* in, std::uint8_t* const out[4], std::size_t groups, const PlaneSplit& split) {
    std::size_t done = 0;
#ifdef QUADRELLE_SPLIT_SSSE3
    if (split.path == SplitPath::ssse3) {
        done = split_runs_ssse3(in, out, groups, split);
    }
#endif
    split_runs(in, out, done, groups, split.screen_byte.data());
}

}  // namespace

SplitPath fastest_split_path() {
#ifdef QUADRELLE_SPLIT_SSSE3
    if (has_ssse3()) {
        return SplitPath::ssse3;
    }
#endif
    return SplitPath::table;
}

const char* split_path_name(SplitPath path) { return path == SplitPath::ssse3 ? "SSSE3" : "table"; }

PlaneSplit plane_split(const PaletteMap& map, SplitPath path) {
    PlaneSplit split;
    // Every byte value encodes the same way throughout the picture: encode
    // all 256 once.
    for (unsigned b = 0; b < 256; ++b) {
        split.screen_byte[b] = encode_pixel_pair(static_cast<std::uint8_t>(b), map);
    }
    for (unsigned i = 0; i < 16; ++i) {
        split.left[i] = left_pixel_bits[map.entries[i] & 0x0F];
        split.right[i] = right_pixel_bits[map.entries[i] & 0x0F];
    }
    split.path = path == SplitPath::ssse3 ? fastest_split_path() : SplitPath::table;
    return split;
}

void split_line(const std::uint8_t* pixels, std::uint64_t y, const PlaneSplit& split, const PlaneSet& planes) {
    // A run of 8 pixels is 4 bytes: pixels 0-1 go to block #c000 (plane 0),
    // 2-3 to #4000 (plane 1), 4-5 to #e000 (plane 2), 6-7 to #6000 (plane 3).
    // Each frame's part of the line lies in one stretch of each plane.
    const auto length = static_cast<std::size_t>(planes.frame.line_bytes);
    std::uint8_t* const line = planes.segment(0, y, 0);
    for (std::uint64_t column = 0; column < planes.across; ++column) {
        const std::uint8_t* in = pixels + 4 * length * column;
        std::uint8_t* const first = line + column * planes.frame_step;
        std::uint8_t* const out[4] = {first, first + planes.plane_step, first + 2 * planes.plane_step,
                                      first + 3 * planes.plane_step};
        if (planes.byte_step == 1) {
            split_groups(in, out, length, split);
            continue;
        }
        // Every other byte: split a stretch at a time, then spread it out.
        constexpr std::size_t chunk = 256;
        std::uint8_t bytes[4][chunk];
        std::uint8_t* const to[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
        for (std::size_t start = 0; start < length; start += chunk) {
            const std::size_t count = length - start < chunk ? length - start : chunk;
            split_groups(in + 4 * start, to, count, split);
            for (unsigned k = 0; k < 4; ++k) {
                std::uint8_t* place = out[k] + 2 * start;
                for (std::size_t i = 0; i < count; ++i) {
                    place[2 * i] = bytes[k][i];
                }
            }
        }
    }
}
