#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "bitmap_checks.h"
#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "png_fixture.h"
#include "process.h"

// Runs under a lowered address-space limit (ulimit -v, a setrlimit in the
// child's shell). The memory a run takes grows with the picture's lines and
// pixels, never with its frames or one piece per line; a run that still
// does not fit says "Error: not enough memory!" with status 1 and leaves
// every file as it was.

namespace {

bool sanitized() { return memory_limit().empty(); }

std::string limit_kib(unsigned kib) { return "ulimit -v " + std::to_string(kib); }

// 8192 x 8192 pixels in a few hundred bytes: an RLE4 stream of row skips.
Bytes largest_square() { return rle4_row_skips(8192, 8192, 40); }

// 2,147,483,640 x 0 pixels of 32 bits: no line, however wide.
Bytes widest_empty() { return make_true_color_bmp(TrueColorForm{"32-bit", 32}, 2147483640u, 0, {}); }

// 8 x 6,094,850 pixels of RLE8, row skips alone: six million lines.
Bytes tallest_rle8() {
    Bytes bytes = rle4_row_skips(8, 6094850, 6094850 / 255 + 1);
    put_u16(bytes, bmp_field::bits_per_pixel, 8);
    put_u32(bytes, bmp_field::compression, compression_rle8);
    put_u32(bytes, bmp_field::colors_used, 16);
    return bytes;
}

// 2048 x 2048 pixels of 24 bits, each of a colour of its own: 4 M colours,
// whose census needs 96 MiB.
Bytes many_colors() {
    constexpr std::uint32_t side = 2048;
    std::vector<Rgba> pixels(side * side);
    for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = {static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 8),
                     static_cast<std::uint8_t>(i)};
    }
    return make_true_color_bmp(TrueColorForm{"24-bit"}, side, side, pixels);
}

struct MemoryCase {
    const char* name;
    Bytes (*picture)();
    std::vector<std::string> options;  // before the file
    const char* mode;                  // after it, "" for none
    unsigned limit_kib;
};

std::vector<std::string> arguments(const MemoryCase& c) {
    std::vector<std::string> args = c.options;
    args.push_back("pic.bmp");
    if (*c.mode != '\0') {
        args.push_back(c.mode);
    }
    return args;
}

class Memory : public ::testing::Test {
  protected:
    void SetUp() override {
        if (sanitized()) {
            GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
        }
    }
};

// 3.1 x the file plus a byte a pixel, the files the run writes (where they
// are larger than the picture's pixels), and room for the program itself:
// its code, its libraries and its stack.
unsigned bound_kib(std::uint64_t pixels, std::uint64_t file_bytes, std::uint64_t written_bytes) {
    const std::uint64_t program_kib = 16 * 1024;
    return static_cast<unsigned>((31 * file_bytes / 10 + pixels + written_bytes) / 1024 + program_kib);
}

constexpr std::uint64_t square_pixels = 8192ull * 8192;

TEST_F(Memory, PicturesOfAnyShapeConvertWithinTheLimit) {
    // Against 3.1 x the file plus a byte a pixel, with room for the
    // program itself: the frames, the mask, the lines and the C header
    // cost no more. The C header is made while it is written, so it needs
    // no more than the sprite and mask it shows.
    const std::uint64_t square_file = largest_square().size();
    const MemoryCase cases[] = {
        {"square, 16 x 16 frames", largest_square, {"-f", "16x16"}, "", 500000},
        {"square, 8 x 1 frames and a mask", largest_square, {"-f", "8x1", "-t", "0"}, "", 500000},
        {"square, a mask inside, mode 1", largest_square, {"-t", "0", "--interleave"}, "1", 500000},
        // Shifted copies and the table of repeats cost what they add.
        {"square, 16 x 16 frames, 2 shifted copies", largest_square, {"-f", "16x16", "--shifts", "2"}, "", 500000},
        {"square, 8 x 1 frames, each stored once", largest_square, {"-f", "8x1", "--dedup"}, "", 500000},
        {"8 x 6,094,850 RLE8", tallest_rle8, {}, "", 1048576},
        {"2,147,483,640 x 0, 32 bits", widest_empty, {}, "", 500000},
        {"8 x 6,094,850 RLE8, a mask, mode 1", tallest_rle8, {"-t", "0"}, "1", 1048576},
        // The sprite, half a byte a pixel.
        {"square, C header", largest_square, {"--c"}, "", bound_kib(square_pixels, square_file, square_pixels / 2)},
        // The sprite and the mask, half a byte a pixel each. (Frames of
        // 8 x 1 pixels would need a frame table past 65535.)
        {"square, a mask and a C header",
         largest_square,
         {"-t", "0", "--c"},
         "",
         bound_kib(square_pixels, square_file, square_pixels)},
    };
    for (const MemoryCase& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.bmp"), c.picture());
        const ProcessResult r = run_quadrelle(dir.path, arguments(c), limit_kib(c.limit_kib));
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out << r.err;
    }
}

TEST_F(Memory, AnInterlacedPictureOfFewColoursConvertsWithinTheFileAndTwoBytesAPixel) {
    // An Adam7 picture has no even row whole before its last pass, so its
    // even rows are kept, but as the file's own grey samples, not as 4 bytes
    // of red, green, blue and alpha: 8192 x 8192 of grey, 8 colours, within
    // the file and 2 bytes a pixel, with room for the program.
    constexpr std::uint32_t side = 8192;
    Bytes pixels(std::size_t{side} * side);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i / 37 % 8) * 36);
    }
    const Bytes file = make_png(ihdr_data(side, side, 8, png_grey, 1), {}, adam7_unfiltered(pixels, side, side, 1));
    TempDir dir;
    write_file(dir.file("pic.png"), file);
    const unsigned limit = static_cast<unsigned>((file.size() + 2 * square_pixels) / 1024 + 16 * 1024);
    const ProcessResult r = run_quadrelle(dir.path, {"pic.png"}, limit_kib(limit));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(Memory, OutOfMemoryIsAMessageAndNoFileChanges) {
    const MemoryCase cases[] = {
        // Too little for the sprite (32 MiB), or for the sprite and mask of
        // 8 x 1 frames (96 MiB), whatever the C header costs.
        {"square, C header", largest_square, {"--c"}, "", 30000},
        {"square, 8 x 1 frames, a mask and a C header", largest_square, {"-f", "8x1", "-t", "0", "--c"}, "", 80000},
        // The sprite and its mask are 64 MiB together; 48 MiB for the tall one.
        {"square, a mask", largest_square, {"-t", "0"}, "", 60000},
        {"8 x 6,094,850 RLE8, a mask inside", tallest_rle8, {"-t", "0", "--interleave"}, "", 40000},
        // The sprite fits, its 8 shifted copies (256 MiB) do not; the sprite
        // of 8 x 1 frames (48 MiB) fits, the table that finds its repeats
        // and the frame table (68 MiB) do not.
        {"square, 8 shifted copies", largest_square, {"--shifts", "8"}, "", 100000},
        {"square, 8 x 1 frames, each stored once", largest_square, {"-f", "8x1", "--dedup"}, "", 100000},
        // The sprite (32 MiB) fits, and is written in this limit unpacked;
        // the packer's search over its bytes (20 bytes and more for each)
        // does not.
        {"square, packed", largest_square, {"--zx0"}, "", 100000},
        // The colour census's table cannot grow past 2 M colours: its first
        // failure ends the run (it once tried again at every new colour,
        // which took a minute).
        {"4 M colours", many_colors, {"-t", "0", "--c"}, "", 81920},
    };
    for (const MemoryCase& c : cases) {
        TempDir dir;
        write_file(dir.file("pic.bmp"), c.picture());
        // Old files at every name the run writes: none may change.
        for (const char* name : {"pic.spr", "pic.msk", "pic.h"}) {
            write_file(dir.file(name), Bytes{1, 2, 3});
        }
        const ProcessResult r = run_quadrelle(dir.path, arguments(c), limit_kib(c.limit_kib));
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        EXPECT_TRUE(r.out.ends_with("Error: not enough memory!\n")) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"pic.bmp", "pic.h", "pic.msk", "pic.spr"})) << c.name;
        for (const char* name : {"pic.spr", "pic.msk", "pic.h"}) {
            EXPECT_EQ(read_file(dir.file(name)), (Bytes{1, 2, 3})) << c.name << ", " << name;
        }
    }
}

TEST_F(Memory, ThePreviewerOutOfMemoryIsItsMessage) {
    TempDir dir;
    write_file(dir.file("pic.bmp"), largest_square());
    ASSERT_EQ(run_quadrelle(dir.path, {"pic.bmp"}).status, 0);
    // Each pixel 2 x 2: the largest picture the previewer writes, 16384 x
    // 16384, 128 MiB as a BMP and as many for its rows.
    const ProcessResult r = run_quadrelle(dir.path, {"-f", "8192x8192", "-s", "2", "pic.spr"}, limit_kib(200000), "",
                                          QUADRELLE_PREVIEW_EXE);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "quadrelle-preview: pic.spr: not enough memory\n");
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"pic.bmp", "pic.spr"}));
}

// 8192 x 8192 pixels of 4 bits at random: a 32 MiB file, nearly every
// 8 x 1 frame of it distinct.
Bytes random_square() {
    Bytes rows(square_pixels / 2);
    std::uint64_t state = 1;
    for (std::uint8_t& byte : rows) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        byte = static_cast<std::uint8_t>(state >> 56);
    }
    return make_bmp4(8192, 8192, rows);
}

TEST_F(Memory, EachDistinctFrameStoredOnceWithinTheBound) {
    // The sprite of 8 x 1 frames (48 MiB), its frame table (4 bytes a
    // frame) and the table that finds the repeats among 8 M frames (4.5
    // bytes a frame) fit in 3.1 x the file plus a byte a pixel, with room
    // for the program.
    TempDir dir;
    const Bytes picture = random_square();
    write_file(dir.file("pic.bmp"), picture);
    const ProcessResult r = run_quadrelle(dir.path, {"-f", "8x1", "--dedup", "pic.bmp"},
                                          limit_kib(bound_kib(square_pixels, picture.size(), 0)));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Nearly all of them kept: the table as full as it gets.
    const std::size_t at = r.out.rfind("Stored: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_GT(std::stoull(r.out.substr(at + 8)), 8300000u) << r.out;
}

TEST_F(Memory, AnInterlacedPictureOfUpTo65536ColoursConvertsWithinTheFileAndTwoBytesAPixel) {
    // Past 256 colours an Adam7 picture's numbers take 2 bytes a pixel, but
    // only its even rows are kept (pass 7 gives each odd row whole): 8192 x
    // 8192 of RGB, 1,000 and 65,536 colours in runs of 37 pixels, with the
    // sprite, within the file and 2 bytes a pixel, with room for the
    // program.
    constexpr std::uint32_t side = 8192;
    for (const std::uint32_t colours : {1000u, 65536u}) {
        Bytes pixels(std::size_t{side} * side * 3);
        for (std::size_t i = 0; i < std::size_t{side} * side; ++i) {
            const auto colour = static_cast<std::uint32_t>(i / 37 % colours * 40503u % colours);
            pixels[3 * i] = static_cast<std::uint8_t>(colour);
            pixels[3 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
            pixels[3 * i + 2] = static_cast<std::uint8_t>(colour * 7);
        }
        const Bytes file = make_png(ihdr_data(side, side, 8, png_rgb, 1), {}, adam7_unfiltered(pixels, side, side, 3));
        pixels = {};
        TempDir dir;
        write_file(dir.file("pic.png"), file);
        const unsigned limit = static_cast<unsigned>((file.size() + 2 * square_pixels) / 1024 + 16 * 1024);
        const ProcessResult r = run_quadrelle(dir.path, {"pic.png"}, limit_kib(limit));
        EXPECT_EQ(r.status, 0) << colours << " colours\n" << r.out << r.err;
    }
}

}  // namespace

namespace {

TEST_F(Memory, AFourBitPictureInModeZeroNeedsNoBufferOfItsFiles) {
    // An uncompressed 4-bit 8192 x 8192 picture (32 MiB) and its mask: in
    // mode 0, with one frame, each file is made while it is written, a band
    // of lines at a time, from the rows where the file holds them. The
    // sprite and the mask (64 MiB together) are never held: the file, a
    // band, and room for the program, against 96 MiB for the files held
    // whole.
    const Bytes file = make_bmp4(8192, 8192, filled_rows(8192, 8192, 0x13));
    TempDir dir;
    write_file(dir.file("pic.bmp"), file);
    const unsigned limit = static_cast<unsigned>(file.size() / 1024 + 24 * 1024);
    const ProcessResult r = run_quadrelle(dir.path, {"-t", "0", "pic.bmp", "0"}, limit_kib(limit));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(std::filesystem::file_size(dir.file("pic.spr")), 2 + file.size() - 118);
    EXPECT_EQ(std::filesystem::file_size(dir.file("pic.msk")), 2 + file.size() - 118);
}

}  // namespace
