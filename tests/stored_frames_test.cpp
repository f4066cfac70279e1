// The frames as stored: pre-shifted copies of each frame (--shifts) and each
// distinct stored frame once (--dedup), checked against the same frames
// converted alone, and the report's lines for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "bitmap_fixture.h"
#include "allocate_bytes.h"
#include "convert_file.h"
#include "dedup_frames.h"
#include "process.h"

namespace {

constexpr std::uint8_t see_through_index = 14;  // grey in the test palette
constexpr std::uint8_t black_index = 0;

// One palette index a pixel, top line first.
using Pixels = std::vector<std::uint8_t>;

struct PixelSize {
    std::uint32_t width, height;
};

Bytes packed(const Pixels& pixels) {
    Bytes rows(pixels.size() / 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<std::uint8_t>(pixels[2 * i] << 4 | pixels[2 * i + 1]);
    }
    return rows;
}

// Indices 0 to 13 at random, and see-through pixels at both edges of each
// 16-pixel frame and inside it, so that every shift moves a see-through
// pixel and an opaque one across a byte and across a pair.
Pixels sheet_pixels(PixelSize size, std::uint32_t seed) {
    Pixels pixels(size.width * size.height);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245u + 12345u;
        const std::size_t x = i % size.width, y = i / size.width;
        const bool see_through = (x % 16 == 0 && y % 2 == 0) || (x % 16 == 15 && y % 2 == 1) || (x % 16 == 7 + y % 3);
        pixels[i] = see_through ? see_through_index : static_cast<std::uint8_t>((state >> 16) % 14);
    }
    return pixels;
}

// Frame f of a sheet of frames of `frame`, moved right by `shift` pixels on
// a canvas `extra` pixels wider filled with `canvas`.
Pixels moved_frame(const Pixels& sheet, PixelSize sheet_size, PixelSize frame, unsigned f, unsigned shift,
                   std::uint32_t extra, std::uint8_t canvas) {
    const std::uint32_t across = sheet_size.width / frame.width;
    const std::uint32_t width = frame.width + extra;
    Pixels moved(width * frame.height, canvas);
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        for (std::uint32_t x = 0; x < frame.width; ++x) {
            moved[y * width + x + shift] =
                sheet[(f / across * frame.height + y) * sheet_size.width + f % across * frame.width + x];
        }
    }
    return moved;
}

PictureConversion convert(const Pixels& pixels, PixelSize size, ConversionRequest request) {
    Conversion conversion = convert_file(image_of(make_bmp4(size.width, size.height, packed(pixels))), request);
    EXPECT_TRUE(converted(conversion));
    return std::move(conversion.picture);
}

Bytes bytes_of(const ByteBuffer& buffer) { return Bytes(buffer.data.get(), buffer.data.get() + buffer.size); }

Bytes slice(const Bytes& bytes, std::uint64_t at, std::uint64_t length) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
}

// How a case keeps its mask: none (uncovered pixels black), a mask file, or
// inside the sprite file.
enum class MaskForm { none, file, interleaved };

ConversionRequest request_of(MaskForm mask, std::optional<SpriteLayout> layout) {
    ConversionRequest request;
    if (mask != MaskForm::none) {
        request.see_through = SeeThroughColor{.index = see_through_index, .color = {}};
    }
    request.layout = layout;
    request.interleave = mask == MaskForm::interleaved;
    return request;
}

TEST(ShiftedCopies, EachCopyIsItsFrameMovedRightOnAWiderCanvasAndConvertedAlone) {
    constexpr PixelSize sheet_size{32, 6}, frame{16, 3};
    const Pixels sheet = sheet_pixels(sheet_size, 7);
    for (const unsigned shifts : {2u, 4u, 8u}) {
        for (const SpriteLayout layout : {SpriteLayout::per_line, SpriteLayout::whole_sprite}) {
            for (const MaskForm mask : {MaskForm::none, MaskForm::file, MaskForm::interleaved}) {
                SCOPED_TRACE(::testing::Message() << shifts << " shifts, mode " << static_cast<int>(layout)
                                                  << ", mask form " << static_cast<int>(mask));
                ConversionRequest request = request_of(mask, layout);
                request.frame = SpriteSize{frame.width / 8, frame.height};
                request.shifts = shifts;
                const PictureConversion shifted = convert(sheet, sheet_size, request);
                EXPECT_EQ(shifted.shape.shifts, shifts);
                EXPECT_TRUE(shifted.stored_of.empty());
                const std::uint64_t copies = 4 * shifts;
                ASSERT_EQ(shifted.stored_frames, copies);
                const Bytes sprite = bytes_of(shifted.sprite_file);
                const Bytes mask_file = bytes_of(shifted.mask_file);
                const std::uint64_t frame_bytes = shape_frame_bytes(shifted.shape);
                ASSERT_EQ(frame_bytes, stored_frame_bytes({3, 3}, layout, mask == MaskForm::interleaved));
                ASSERT_EQ(sprite.size(), copies * frame_bytes);
                ASSERT_EQ(mask_file.size(), mask == MaskForm::file ? sprite.size() : 0);

                const std::uint8_t canvas = mask == MaskForm::none ? black_index : see_through_index;
                for (unsigned f = 0; f < 4; ++f) {
                    for (unsigned s = 0; s < shifts; ++s) {
                        const unsigned shift = s * 8 / shifts;
                        const PictureConversion alone =
                            convert(moved_frame(sheet, sheet_size, frame, f, shift, 8, canvas),
                                    {frame.width + 8, frame.height}, request_of(mask, layout));
                        const std::uint64_t at = (f * shifts + s) * frame_bytes;
                        EXPECT_EQ(slice(sprite, at, frame_bytes), bytes_of(alone.sprite_file))
                            << "frame " << f << " copy " << s;
                        if (mask == MaskForm::file) {
                            EXPECT_EQ(slice(mask_file, at, frame_bytes), bytes_of(alone.mask_file))
                                << "frame " << f << " copy " << s;
                        }
                    }
                }
            }
        }
    }
}

TEST(ShiftedCopies, WithoutALayoutEachCopyIsTheWiderFramesSizeBytes) {
    constexpr PixelSize sheet_size{32, 6};
    ConversionRequest request = request_of(MaskForm::file, std::nullopt);
    request.frame = SpriteSize{2, 3};
    request.shifts = 4;
    const PictureConversion shifted = convert(sheet_pixels(sheet_size, 3), sheet_size, request);
    Bytes expected;
    for (unsigned c = 0; c < 16; ++c) {
        expected.insert(expected.end(), {3, 3});
    }
    EXPECT_EQ(bytes_of(shifted.sprite_file), expected);
    EXPECT_EQ(bytes_of(shifted.mask_file), expected);
}

// The views of the picture's planes still show the picture: in copy 0 of
// each frame, which holds the frame unmoved.
TEST(ShiftedCopies, ThePlanesViewTheFramesInTheirFirstCopies) {
    constexpr PixelSize sheet_size{32, 6};
    const Pixels sheet = sheet_pixels(sheet_size, 11);
    for (const SpriteLayout layout : {SpriteLayout::per_line, SpriteLayout::whole_sprite}) {
        for (const MaskForm mask : {MaskForm::file, MaskForm::interleaved}) {
            ConversionRequest request = request_of(mask, layout);
            request.frame = SpriteSize{2, 3};
            const PictureConversion plain = convert(sheet, sheet_size, request);
            request.shifts = 8;
            const PictureConversion shifted = convert(sheet, sheet_size, request);
            ASSERT_TRUE(shifted.mask.has_value());
            for (unsigned k = 0; k < 4; ++k) {
                for (std::uint64_t y = 0; y < 6; ++y) {
                    for (std::uint64_t column = 0; column < 2; ++column) {
                        for (std::uint64_t g = 0; g < 2; ++g) {
                            const std::uint64_t at = g * plain.planes.byte_step;
                            EXPECT_EQ(shifted.planes.segment(k, y, column)[at], plain.planes.segment(k, y, column)[at]);
                            EXPECT_EQ(shifted.mask->segment(k, y, column)[at], plain.mask->segment(k, y, column)[at]);
                        }
                    }
                }
            }
        }
    }
}

// Frames of 8 x 2, one row of them: each a letter of `frames`, the same
// letter the same pixels.
struct RepeatSheet {
    explicit RepeatSheet(const std::string& frames) : size{8 * static_cast<std::uint32_t>(frames.size()), 2} {
        pixels.resize(size.width * size.height);
        for (std::uint32_t y = 0; y < size.height; ++y) {
            for (std::uint32_t x = 0; x < size.width; ++x) {
                pixels[y * size.width + x] = pixel_of(frames[x / 8], x % 8, y);
            }
        }
    }
    // Frame 'o' is see-through through and through; 'b' is frame 'a' with
    // its see-through pixels black, the same sprite bytes under another mask.
    static std::uint8_t pixel_of(char frame, std::uint32_t x, std::uint32_t y) {
        if (frame == 'o') {
            return see_through_index;
        }
        const char letter = frame == 'b' ? 'a' : frame;
        const auto index = static_cast<std::uint8_t>((letter * 7 + x * 3 + y * 5) % 13 + 1);
        if (x == 2 || x == 5) {
            return frame == 'b' ? black_index : see_through_index;
        }
        return index;
    }
    PixelSize size;
    Pixels pixels;
};

TEST(Dedup, RepeatedFramesPointAtTheFirstAndTheFilesAreTheSheetWithoutTheRepeats) {
    const struct {
        const char* frames;
        const char* distinct;  // the sheet without its repeats
        std::vector<std::uint32_t> stored_of;
        MaskForm mask;
    } cases[] = {
        {"acadcc", "acd", {0, 1, 0, 2, 1, 1}, MaskForm::file},
        {"acadcc", "acd", {0, 1, 0, 2, 1, 1}, MaskForm::interleaved},
        {"acadcc", "acd", {0, 1, 0, 2, 1, 1}, MaskForm::none},
        // Equal sprite bytes under different masks are different frames.
        {"abab", "ab", {0, 1, 0, 1}, MaskForm::file},
        {"abab", "ab", {0, 1, 0, 1}, MaskForm::interleaved},
        {"cdac", "cda", {0, 1, 2, 0}, MaskForm::file},  // nothing before its first appearance moves
        {"acd", "acd", {0, 1, 2}, MaskForm::file},      // no repeats
    };
    for (const auto& c : cases) {
        for (const SpriteLayout layout : {SpriteLayout::per_line, SpriteLayout::whole_sprite}) {
            SCOPED_TRACE(::testing::Message() << c.frames << ", mask form " << static_cast<int>(c.mask) << ", mode "
                                              << static_cast<int>(layout));
            const RepeatSheet sheet(c.frames), distinct(c.distinct);
            ConversionRequest request = request_of(c.mask, layout);
            request.frame = SpriteSize{1, 2};
            const PictureConversion want = convert(distinct.pixels, distinct.size, request);
            request.dedup = true;
            const PictureConversion got = convert(sheet.pixels, sheet.size, request);
            EXPECT_EQ(got.stored_of, c.stored_of);
            EXPECT_EQ(got.stored_frames, std::string(c.distinct).size());
            EXPECT_EQ(bytes_of(got.sprite_file), bytes_of(want.sprite_file));
            EXPECT_EQ(bytes_of(got.mask_file), bytes_of(want.mask_file));
        }
    }
}

ByteBuffer buffer_of(const Bytes& bytes) {
    ByteBuffer buffer;
    EXPECT_TRUE(allocate_bytes(buffer, bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer.data.get());
    return buffer;
}

// The mask's frames move down with the sprite's, to the same places, and
// take part in telling frames apart.
TEST(Dedup, TheMasksFramesMoveDownWithTheSprites) {
    const struct {
        const char* name;
        Bytes sprite, mask;
        Bytes kept_sprite, kept_mask;
        std::vector<std::uint32_t> stored_of;
    } cases[] = {
        {"a repeat before the frames that move",
         {1, 1, 2, 2, 1, 1, 3, 3, 4, 4},
         {9, 8, 7, 6, 9, 8, 5, 4, 3, 2},
         {1, 1, 2, 2, 3, 3, 4, 4},
         {9, 8, 7, 6, 5, 4, 3, 2},
         {0, 1, 0, 2, 3}},
        {"the same sprite bytes under other masks",
         {1, 1, 1, 1, 1, 1, 1, 1},
         {5, 5, 6, 6, 5, 5, 7, 7},
         {1, 1, 1, 1, 1, 1},
         {5, 5, 6, 6, 7, 7},
         {0, 1, 0, 2}},
        {"the same mask under other sprite bytes",
         {1, 2, 3, 4, 1, 2, 5, 6},
         {0, 0, 0, 0, 0, 0, 0, 0},
         {1, 2, 3, 4, 5, 6},
         {0, 0, 0, 0, 0, 0},
         {0, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer sprite = buffer_of(c.sprite), mask = buffer_of(c.mask);
        std::vector<std::uint32_t> stored_of;
        std::uint64_t stored = 0;
        ASSERT_TRUE(dedup_frames(2, sprite, &mask, stored_of, stored));
        EXPECT_EQ(bytes_of(sprite), c.kept_sprite);
        EXPECT_EQ(bytes_of(mask), c.kept_mask);
        EXPECT_EQ(stored_of, c.stored_of);
        EXPECT_EQ(stored, c.kept_sprite.size() / 2);
    }
}

// Copies are stored frames like any: the copies of a frame that is all
// see-through are all the same, and a repeated frame's copies are the
// first one's.
TEST(Dedup, ComesAfterShiftingAndComparesTheCopies) {
    const RepeatSheet sheet("aoa");
    ConversionRequest request = request_of(MaskForm::file, SpriteLayout::per_line);
    request.frame = SpriteSize{1, 2};
    request.shifts = 2;
    const PictureConversion shifted = convert(sheet.pixels, sheet.size, request);
    request.dedup = true;
    const PictureConversion got = convert(sheet.pixels, sheet.size, request);
    EXPECT_EQ(got.stored_of, (std::vector<std::uint32_t>{0, 1, 2, 2, 0, 1}));
    ASSERT_EQ(got.stored_frames, 3u);
    const std::uint64_t frame_bytes = shape_frame_bytes(got.shape);
    const std::uint64_t kept = 3 * frame_bytes;
    EXPECT_EQ(bytes_of(got.sprite_file), slice(bytes_of(shifted.sprite_file), 0, kept));
    EXPECT_EQ(bytes_of(got.mask_file), slice(bytes_of(shifted.mask_file), 0, kept));
}

TEST(Dedup, WithoutALayoutEveryFrameIsTheFirst) {
    const RepeatSheet sheet("acd");
    ConversionRequest request = request_of(MaskForm::file, std::nullopt);
    request.frame = SpriteSize{1, 2};
    request.dedup = true;
    const PictureConversion got = convert(sheet.pixels, sheet.size, request);
    EXPECT_EQ(got.stored_of, (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(bytes_of(got.sprite_file), (Bytes{1, 2}));
    EXPECT_EQ(bytes_of(got.mask_file), (Bytes{1, 2}));
}

// The many frames of a large sheet: each found by its hash among tens of
// thousands, the repeats pointing back far.
TEST(Dedup, ManyFramesEachFoundAmongTheKept) {
    constexpr std::uint32_t width = 2048, height = 64;  // 16384 frames of 8 x 1
    Pixels pixels(width * height);
    std::uint32_t state = 5;
    for (std::uint32_t f = 0; f < width / 8 * height; ++f) {
        // Frames 0 to 4095 distinct (their number spelt in the indices),
        // then each of them again, in a scrambled order.
        state = state * 1103515245u + 12345u;
        const std::uint32_t number = f < 4096 ? f : (state >> 8) % 4096;
        for (std::uint32_t x = 0; x < 8; ++x) {
            pixels[f / (width / 8) * width + f % (width / 8) * 8 + x] =
                static_cast<std::uint8_t>(x < 6 ? (number >> (2 * x) & 3) : x);
        }
    }
    ConversionRequest request;
    request.frame = SpriteSize{1, 1};
    const PictureConversion plain = convert(pixels, {width, height}, request);
    request.dedup = true;
    const PictureConversion got = convert(pixels, {width, height}, request);
    ASSERT_EQ(got.stored_frames, 4096u);
    ASSERT_EQ(got.stored_of.size(), 16384u);
    const Bytes all = bytes_of(plain.sprite_file), kept = bytes_of(got.sprite_file);
    EXPECT_EQ(kept, slice(all, 0, kept.size()));
    for (std::uint64_t f = 0; f < 16384; ++f) {
        const std::uint32_t s = got.stored_of[f];
        ASSERT_EQ(slice(kept, s * 6, 6), slice(all, f * 6, 6)) << f;
    }
}

// Frames given as bytes, `frame_bytes` each, and what dedup should make of
// them, found the slow way: each frame against every frame kept before it.
struct Sheet {
    std::size_t frame_bytes;
    Bytes sprite, mask;  // mask empty for none
};

struct Kept {
    Bytes sprite, mask;
    std::vector<std::uint32_t> stored_of;
};

Kept kept_by_comparing(const Sheet& sheet) {
    const std::size_t size = sheet.frame_bytes, frames = sheet.sprite.size() / size;
    const auto frame = [&](const Bytes& bytes, std::size_t f) { return slice(bytes, f * size, size); };
    Kept kept;
    for (std::size_t f = 0; f < frames; ++f) {
        std::size_t k = 0;
        const std::size_t count = kept.sprite.size() / size;
        while (k < count && !(frame(kept.sprite, k) == frame(sheet.sprite, f) &&
                              (sheet.mask.empty() || frame(kept.mask, k) == frame(sheet.mask, f)))) {
            ++k;
        }
        if (k == count) {
            const Bytes sprite = frame(sheet.sprite, f);
            kept.sprite.insert(kept.sprite.end(), sprite.begin(), sprite.end());
            if (!sheet.mask.empty()) {
                const Bytes mask = frame(sheet.mask, f);
                kept.mask.insert(kept.mask.end(), mask.begin(), mask.end());
            }
        }
        kept.stored_of.push_back(static_cast<std::uint32_t>(k));
    }
    return kept;
}

// The hashes a test gives the table in place of the frames' own. One for
// all frames: they all start their search at the first slot, or at the
// last (and go on from the first), with the same bits of hash beside the
// index; the same start with other bits; half of them at one start.
std::uint64_t own_hash(std::uint64_t h) { return h; }
std::uint64_t zero_hash(std::uint64_t) { return 0; }
std::uint64_t ones_hash(std::uint64_t) { return ~std::uint64_t{0}; }
std::uint64_t first_slot_hash(std::uint64_t h) { return h & 0xFFFFFFFFu; }
std::uint64_t last_slot_hash(std::uint64_t h) { return h | 0xFFFFFFFF00000000u; }
std::uint64_t two_slots_hash(std::uint64_t h) { return h & 1 ? 0 : ~std::uint64_t{0}; }

constexpr struct {
    const char* name;
    std::uint64_t (*hash)(std::uint64_t);
} forced_hashes[] = {
    {"their own hashes", own_hash},
    {"one hash, 0", zero_hash},
    {"one hash, all ones", ones_hash},
    {"the first slot, other tags", first_slot_hash},
    {"the last slot, other tags", last_slot_hash},
    {"two hashes", two_slots_hash},
};

void expect_kept(const Sheet& sheet, std::uint64_t (*hash)(std::uint64_t)) {
    const Kept want = kept_by_comparing(sheet);
    ByteBuffer sprite = buffer_of(sheet.sprite), mask = buffer_of(sheet.mask);
    std::vector<std::uint32_t> stored_of;
    std::uint64_t stored = 0;
    ASSERT_TRUE(dedup_frames_hashed_as(hash, sheet.frame_bytes, sprite, sheet.mask.empty() ? nullptr : &mask, stored_of,
                                       stored));
    EXPECT_EQ(stored_of, want.stored_of);
    EXPECT_EQ(stored, want.sprite.size() / sheet.frame_bytes);
    EXPECT_EQ(bytes_of(sprite), want.sprite);
    if (!sheet.mask.empty()) {
        EXPECT_EQ(bytes_of(mask), want.mask);
    }
}

// Frames of every length, from 1 byte to longer than the table compares at
// once, that differ in one byte alone (the first, the middle or the last),
// repeated, and, with a mask, the same sprite bytes under other masks: each
// frame is the first one with its bytes, whichever frames share its hash.
TEST(Dedup, FramesWhoseHashesCollideAreToldApartByTheirBytes) {
    // A letter a frame; frames of the same letter are equal. The next
    // letters differ from 'a' at the first, the middle and the last byte,
    // their masks alike; 'A' to 'C' are 'a' to 'c' under another mask.
    const std::string frames = "abacdbbAaBcCdAaxyzxyzzdcba";
    for (const std::size_t size : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 23, 24, 40}) {
        Sheet sheet{size, {}, {}}, unmasked{size, {}, {}};
        for (const char frame : frames) {
            const char letter = static_cast<char>(std::tolower(frame));
            Bytes bytes(size);
            for (std::size_t i = 0; i < size; ++i) {
                bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
            }
            // Differences at both ends and in the middle of the frame.
            if (letter == 'b') {
                bytes[0] ^= 1;
            } else if (letter == 'c') {
                bytes[size / 2] ^= 2;
            } else if (letter == 'd') {
                bytes[size - 1] ^= 4;
            } else if (letter != 'a') {
                bytes[(letter - 'x') % size] ^= static_cast<std::uint8_t>(letter);
            }
            Bytes mask = bytes;
            mask[size - 1] ^= frame == letter ? 0 : 0x80;
            sheet.sprite.insert(sheet.sprite.end(), bytes.begin(), bytes.end());
            sheet.mask.insert(sheet.mask.end(), mask.begin(), mask.end());
        }
        unmasked.sprite = sheet.sprite;
        for (const auto& forced : forced_hashes) {
            SCOPED_TRACE(::testing::Message() << size << "-byte frames, " << forced.name);
            expect_kept(sheet, forced.hash);
            expect_kept(unmasked, forced.hash);
        }
    }
}

// A slot holds a kept frame's index beside bits of its hash: with as many
// distinct frames as fit those bits, or one more, alone or followed by a
// repeat of the last, every index is read back whole, whatever the hash's
// bits are.
TEST(Dedup, EveryKeptFramesIndexIsReadBackWhole) {
    for (const std::size_t distinct : {1, 2, 3, 7, 8, 15, 16, 31, 32, 254, 255, 256, 257, 511, 512}) {
        for (const bool repeat : {false, true}) {
            Sheet sheet{2, {}, {}};
            for (std::size_t f = 0; f < distinct + repeat; ++f) {
                const std::size_t number = f < distinct ? f : distinct - 1;
                sheet.sprite.push_back(static_cast<std::uint8_t>(number));
                sheet.sprite.push_back(static_cast<std::uint8_t>(number >> 8));
            }
            for (const auto& forced : forced_hashes) {
                SCOPED_TRACE(::testing::Message()
                             << distinct << " distinct frames, " << (repeat ? "a repeat, " : "") << forced.name);
                expect_kept(sheet, forced.hash);
            }
        }
    }
}

// Without either option nothing is stored differently: no table, and the
// stored frames are the frames.
TEST(StoredFrames, WithoutShiftsOrDedupTheFramesAreStoredAsCut) {
    constexpr PixelSize sheet_size{32, 6};
    ConversionRequest request = request_of(MaskForm::file, SpriteLayout::per_line);
    request.frame = SpriteSize{2, 3};
    const PictureConversion plain = convert(sheet_pixels(sheet_size, 9), sheet_size, request);
    EXPECT_EQ(plain.shape.shifts, 1u);
    EXPECT_TRUE(plain.stored_of.empty());
    EXPECT_EQ(plain.stored_frames, 4u);
    EXPECT_EQ(plain.sprite_file.size, 4 * (2 + 4 * 2 * 3));
}

TEST(StoredFrames, TheReportSaysTheCopiesAndTheFramesStoredAfterTheFrames) {
    const struct {
        std::vector<std::string> options;
        const char* lines;  // after the sprite's written lines
    } cases[] = {
        {{"-f", "8x2", "--shifts", "4"}, "Frames: 5 of 8x2\nShifted copies: 4 of each, 16x2\n"},
        {{"-f", "8x2", "--dedup"}, "Frames: 5 of 8x2\nStored: 3 of 5\n"},
        {{"--dedup", "-f", "8x2", "--shifts", "2"},
         "Frames: 5 of 8x2\nShifted copies: 2 of each, 16x2\nStored: 6 of 10\n"},
        // Without frames, the picture is the one frame.
        {{"--shifts", "8"}, "Shifted copies: 8 of each, 48x2\n"},
        {{"--dedup"}, "Stored: 1 of 1\n"},
        {{"-f", "8x2"}, "Frames: 5 of 8x2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        TempDir dir;
        const RepeatSheet sheet("acadc");
        write_file(dir.file("sheet.bmp"), make_bmp4(sheet.size.width, sheet.size.height, packed(sheet.pixels)));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-t", "14", dir.file("sheet.bmp")});
        const ProcessResult r = run_in_process(args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(r.out.ends_with("File sucsefully written:\nsizeX/8, sizeY, blocks #c000,#4000,#e000,#6000\n" +
                                    std::string(c.lines) + "Mask written: " + dir.file("sheet.msk") + "\n"))
            << r.out;
    }
}

TEST(StoredFrames, TheFilesWrittenAreTheConversionsFiles) {
    TempDir dir;
    const RepeatSheet sheet("acadc");
    write_file(dir.file("sheet.bmp"), make_bmp4(sheet.size.width, sheet.size.height, packed(sheet.pixels)));
    const ProcessResult r =
        run_in_process({"-q", "-f", "8x2", "-t", "14", "--shifts", "2", "--dedup", dir.file("sheet.bmp"), "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    ConversionRequest request = request_of(MaskForm::file, SpriteLayout::whole_sprite);
    request.frame = SpriteSize{1, 2};
    request.shifts = 2;
    request.dedup = true;
    const PictureConversion want = convert(sheet.pixels, sheet.size, request);
    EXPECT_EQ(read_file(dir.file("sheet.spr")), bytes_of(want.sprite_file));
    EXPECT_EQ(read_file(dir.file("sheet.msk")), bytes_of(want.mask_file));
}

}  // namespace
