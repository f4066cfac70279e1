// The conversion's stages, and the whole conversion (convert_file, which
// splits each decoded line straight into the sprite file's bytes), on
// pictures held in memory, in bytes of pixel data per second, beside a
// plain memcpy of as many bytes: the floor the stages are read against. The
// whole conversion takes its file from the heap as the program does.
//
//   quadrelle_bench [--benchmark_filter=REGEX]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "allocate_bytes.h"
#include "bitmap_checks.h"
#include "bmp_header.h"
#include "bmp_writer.h"
#include "convert_file.h"
#include "drawn_rle4.h"
#include "gather_rows.h"
#include "little_endian.h"
#include "load_file.h"
#include "palette_match.h"
#include "pixel_encoding.h"
#include "rle.h"
#include "sprite_file.h"
#include "sprite_size.h"

namespace {

struct Picture {
    FileImage image;
    BitmapHeader header;
    PaletteMap map;
    std::size_t pixel_bytes = 0;
};

// One picture per size, made once: pseudo-random pixels, screen palette.
const Picture& picture(std::uint32_t width, std::uint32_t height) {
    static std::map<std::pair<std::uint32_t, std::uint32_t>, Picture> pictures;
    Picture& p = pictures[{width, height}];
    if (p.pixel_bytes != 0) {
        return p;
    }
    std::vector<std::uint8_t> rows(std::size_t{width} / 2 * height);
    std::uint32_t state = 1;
    for (std::uint8_t& byte : rows) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    const std::array<PaletteColor, 16> palette = screen_palette_with({0, 0, 0});
    ByteBuffer bmp;
    encode_bmp4(width, height, palette, rows.data(), bmp);
    load_bytes(bmp.data.get(), bmp.size, p.image);
    read_bitmap_header(p.image, p.header);
    match_palette(p.image.bytes.data.get() + palette_offset(p.header), palette_count(p.header), p.map);
    p.pixel_bytes = rows.size();
    return p;
}

// A sink that only keeps the decoder from being optimised away.
void keep_line(void*, std::uint64_t, const std::uint8_t* line) { benchmark::DoNotOptimize(line); }
constexpr LineSink kept{keep_line, nullptr};

// The same kind of picture as an RLE4 file, as a drawn picture's stream
// is (drawn_rle4.h).
const Picture& rle4_picture(std::uint32_t width, std::uint32_t height) {
    static std::map<std::pair<std::uint32_t, std::uint32_t>, Picture> pictures;
    Picture& p = pictures[{width, height}];
    if (p.pixel_bytes != 0) {
        return p;
    }
    const std::vector<std::uint8_t> file = drawn_rle4_bmp(width, height);
    load_bytes(file.data(), file.size(), p.image);
    read_bitmap_header(p.image, p.header);
    p.pixel_bytes = std::size_t{width} / 2 * height;
    return p;
}

// The picture of the benchmark's size arguments.
const Picture& picture_of(const benchmark::State& state) {
    return picture(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
}

void count_bytes(benchmark::State& state, const Picture& p) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.pixel_bytes));
}

void memcpy_floor(benchmark::State& state) {
    const Picture& p = picture_of(state);
    std::vector<std::uint8_t> to(p.pixel_bytes);
    const std::uint8_t* from = p.image.bytes.data.get() + p.header.data_offset;
    for (auto _ : state) {
        std::memcpy(to.data(), from, p.pixel_bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    count_bytes(state, p);
}

// The same into a buffer taken fresh from the heap each time, as the
// program's buffers are: for large pictures the first touch of every page
// (a page fault) costs more than the copy.
void memcpy_fresh(benchmark::State& state) {
    const Picture& p = picture_of(state);
    const std::uint8_t* from = p.image.bytes.data.get() + p.header.data_offset;
    for (auto _ : state) {
        ByteBuffer to;
        allocate_bytes(to, p.pixel_bytes);
        std::memcpy(to.data.get(), from, p.pixel_bytes);
        benchmark::DoNotOptimize(to.data.get());
        benchmark::ClobberMemory();
    }
    count_bytes(state, p);
}

void gather(benchmark::State& state) {
    const Picture& p = picture_of(state);
    for (auto _ : state) {
        gather_rows(p.image, p.header, kept);
    }
    count_bytes(state, p);
}

// The split of every line into a sprite file made once.
template <SpriteLayout layout>
void split(benchmark::State& state) {
    const Picture& p = picture_of(state);
    const SpriteSize size = sprite_size_of(static_cast<std::uint64_t>(p.header.width), row_count(p.header));
    const SpriteShape shape{size, size, layout, false};
    ByteBuffer file;
    allocate_sprite_file(shape, file);
    const PlaneSet planes = sprite_file_planes(shape, file);
    const PlaneSplit table = plane_split(p.map);
    const std::uint8_t* rows = p.image.bytes.data.get() + p.header.data_offset;
    for (auto _ : state) {
        for (std::uint64_t y = 0; y < size.height; ++y) {
            split_line(rows + y * size.line_bytes * 4, y, table, planes);
        }
        benchmark::DoNotOptimize(file.data.get());
        benchmark::ClobberMemory();
    }
    count_bytes(state, p);
}

// The whole conversion of the picture in memory, as `request` asks.
void time_conversion(benchmark::State& state, const Picture& p, const ConversionRequest& request) {
    for (auto _ : state) {
        const Conversion conversion = convert_file(p.image, request);
        benchmark::DoNotOptimize(conversion.picture.sprite_file.data.get());
    }
    count_bytes(state, p);
}

template <SpriteLayout layout>
void whole_conversion(benchmark::State& state) {
    const Picture& p = picture_of(state);
    ConversionRequest request;
    request.layout = layout;
    time_conversion(state, p, request);
}

// Frames of 16 x 16 and a mask: the split writes 2 bytes at a time.
void framed_conversion(benchmark::State& state) {
    const Picture& p = picture_of(state);
    ConversionRequest request;
    request.frame = SpriteSize{2, 16};
    request.see_through = SeeThroughColor{0, {}};
    time_conversion(state, p, request);
}

// Frames of 16 x 16, a mask and 8 shifted copies of each: the files are
// 12 times the bytes of the frames as cut.
void shifted_conversion(benchmark::State& state) {
    const Picture& p = picture_of(state);
    ConversionRequest request;
    request.frame = SpriteSize{2, 16};
    request.see_through = SeeThroughColor{0, {}};
    request.shifts = 8;
    time_conversion(state, p, request);
}

// Frames of 8 x 1, as cut and each distinct one once: a look-up in the
// table of kept frames for each (pseudo-random pixels: nearly all distinct).
template <bool dedup>
void tiny_frames_conversion(benchmark::State& state) {
    const Picture& p = picture_of(state);
    ConversionRequest request;
    request.frame = SpriteSize{1, 1};
    request.dedup = dedup;
    time_conversion(state, p, request);
}

// RLE4 decoding alone, and the whole conversion of an RLE4 file.
void rle4_decode(benchmark::State& state) {
    const Picture& p =
        rle4_picture(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    for (auto _ : state) {
        decode_rle4(p.image, p.header, kept);
    }
    count_bytes(state, p);
}

// An RLE4 file whose runs all reach far past the line's end (8 pixels
// wide, 64 runs of 255 pixels a line): per byte of the file, the dropped
// pixels must cost nothing.
void rle4_clipped_runs(benchmark::State& state) {
    static Picture p;
    if (p.pixel_bytes == 0) {
        const std::uint32_t height = 8192;
        ByteBuffer bmp;
        encode_bmp4(8, 0, screen_palette_with({0, 0, 0}), nullptr, bmp);
        std::vector<std::uint8_t> file(bmp.data.get(), bmp.data.get() + bmp.size);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (unsigned i = 0; i < 64; ++i) {
                file.insert(file.end(), {255, 0x12});
            }
            file.insert(file.end(), {0, 0});
        }
        file.insert(file.end(), {0, 1});
        write_u32(file.data(), bmp_field::height, height);
        write_u32(file.data(), bmp_field::compression, compression_rle4);
        load_bytes(file.data(), file.size(), p.image);
        read_bitmap_header(p.image, p.header);
        p.pixel_bytes = file.size() - p.header.data_offset;
    }
    for (auto _ : state) {
        decode_rle4(p.image, p.header, kept);
    }
    count_bytes(state, p);  // here: bytes of the stream
}

void rle4_conversion(benchmark::State& state) {
    const Picture& p =
        rle4_picture(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    if (!converted(convert_file(p.image))) {
        state.SkipWithError("the RLE4 picture does not convert");
        return;
    }
    time_conversion(state, p, {});
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({256, 192})->Args({2048, 2048})->Args({8192, 8192})->ArgNames({"w", "h"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(memcpy_floor)->Apply(sizes);
BENCHMARK(memcpy_fresh)->Apply(sizes);
BENCHMARK(gather)->Apply(sizes);
BENCHMARK(split<SpriteLayout::per_line>)->Name("split_per_line")->Apply(sizes);
BENCHMARK(split<SpriteLayout::whole_sprite>)->Name("split_whole_sprite")->Apply(sizes);
BENCHMARK(whole_conversion<SpriteLayout::per_line>)->Name("conversion_per_line")->Apply(sizes);
BENCHMARK(whole_conversion<SpriteLayout::whole_sprite>)->Name("conversion_whole_sprite")->Apply(sizes);
BENCHMARK(framed_conversion)->Name("conversion_frames_16x16_mask")->Apply(sizes);
BENCHMARK(shifted_conversion)->Name("conversion_frames_16x16_mask_shifts_8")->Apply(sizes);
BENCHMARK(tiny_frames_conversion<false>)->Name("conversion_frames_8x1")->Apply(sizes)->Args({2040, 255});
BENCHMARK(tiny_frames_conversion<true>)->Name("conversion_frames_8x1_dedup")->Apply(sizes)->Args({2040, 255});
BENCHMARK(rle4_decode)->Apply(sizes)->Args({2040, 255});
BENCHMARK(rle4_conversion)->Apply(sizes)->Args({2040, 255});
BENCHMARK(rle4_clipped_runs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Which plane split the figures are of, in the context lines at the top.
    benchmark::AddCustomContext("plane split", split_path_name(fastest_split_path()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
