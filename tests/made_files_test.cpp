// Files made while they are written (line_file.h) against the same files
// made whole: asking for them never changes a byte, whatever the request,
// and the lines come out whole however small the producer's room.

#include <gtest/gtest.h>

#include <string>

#include "bitmap_fixture.h"
#include "convert_file.h"
#include "file_to_write.h"

namespace {

Bytes bytes_of(const ByteBuffer& buffer) { return Bytes(buffer.data.get(), buffer.data.get() + buffer.size); }

// A line file's bytes, made in a room of `capacity` bytes a chunk: empty
// when its producer fails.
Bytes made_bytes(const LineFile& file, std::size_t capacity) {
    LineFileMaking making;
    making.file = &file;
    Bytes chunk(capacity), bytes;
    for (;;) {
        const std::size_t made = fill_line_file(&making, chunk.data(), chunk.size());
        if (made == 0) {
            return bytes;
        }
        if (made > capacity) {
            return {};
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(made));
    }
}

// A picture whose every line and every byte of a line differ: index
// (x + 3 y) mod 16, so that a line out of place or a byte in the wrong
// plane shows.
Bytes distinct_rows(std::uint32_t width, std::uint32_t height) {
    Bytes rows(width / 2 * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            rows[(y * width + x) / 2] |= static_cast<std::uint8_t>((x + 3 * y) % 16 << (x % 2 == 0 ? 4 : 0));
        }
    }
    return rows;
}

struct Picture {
    const char* name;
    Bytes file;
};

std::vector<Picture> pictures() {
    const Bytes wide = make_bmp4(2040, 5, distinct_rows(2040, 5));
    return {{"16 x 3, bottom-up", make_bmp4(16, 3, distinct_rows(16, 3))},
            {"16 x 3, top-down", as_top_down(make_bmp4(16, 3, distinct_rows(16, 3)))},
            {"2040 x 5", wide},
            {"8 x 1", make_bmp4(8, 1, distinct_rows(8, 1))},
            {"RLE4, made whole", rle4_row_skips(16, 300, 1)}};
}

// Whole, and made while written, for every request the run can make; the
// files must be the same bytes either way.
TEST(MadeFiles, AskingForFilesMadeWhileWrittenChangesNoByte) {
    const auto with = [](void (*change)(ConversionRequest&)) {
        ConversionRequest request;
        change(request);
        return request;
    };
    const struct {
        const char* name;
        ConversionRequest request;
    } requests[] = {
        {"mode 0", {}},
        {"mode 1", with([](ConversionRequest& r) { r.layout = SpriteLayout::whole_sprite; })},
        {"no layout", with([](ConversionRequest& r) { r.layout.reset(); })},
        {"see-through 3", with([](ConversionRequest& r) {
             r.see_through = SeeThroughColor{3, {}};
         })},
        {"see-through 3, interleaved", with([](ConversionRequest& r) {
             r.see_through = SeeThroughColor{3, {}};
             r.interleave = true;
         })},
        {"frames of 8 x 1", with([](ConversionRequest& r) {
             r.frame = SpriteSize{1, 1};
         })},
        {"2 shifted copies", with([](ConversionRequest& r) { r.shifts = 2; })},
        {"repeats dropped", with([](ConversionRequest& r) { r.dedup = true; })},
        {"use counted", with([](ConversionRequest& r) { r.count_palette_use = true; })},
    };
    for (const Picture& picture : pictures()) {
        const FileImage image = image_of(picture.file);
        for (const auto& c : requests) {
            SCOPED_TRACE(std::string(picture.name) + ", " + c.name);
            const Conversion whole = convert_file(image, c.request);
            ConversionRequest asked = c.request;
            asked.made_while_written = true;
            const Conversion made = convert_file(image, asked);
            ASSERT_EQ(converted(made), converted(whole));
            ASSERT_EQ(has_mask_file(made.picture), has_mask_file(whole.picture));
            if (!converted(whole)) {
                continue;
            }
            ASSERT_FALSE(whole.picture.made_sprite.has_value());
            const PictureConversion& m = made.picture;
            EXPECT_EQ(m.made_sprite ? made_bytes(*m.made_sprite, 4096) : bytes_of(m.sprite_file),
                      bytes_of(whole.picture.sprite_file));
            if (has_mask_file(whole.picture)) {
                EXPECT_EQ(m.made_mask ? made_bytes(*m.made_mask, 4096) : bytes_of(m.mask_file),
                          bytes_of(whole.picture.mask_file));
            }
        }
    }
}

TEST(MadeFiles, TheSimplestFilesAreMadeWhileWritten) {
    // Mode 0 and its mask, from a 4-bit BMP's rows, need no buffer of the
    // files' size.
    ConversionRequest request;
    request.see_through = SeeThroughColor{3, {}};
    request.made_while_written = true;
    const Conversion made = convert_file(image_of(make_bmp4(16, 3, distinct_rows(16, 3))), request);
    ASSERT_TRUE(converted(made));
    EXPECT_TRUE(made.picture.made_sprite.has_value());
    EXPECT_TRUE(made.picture.made_mask.has_value());
    EXPECT_EQ(made.picture.sprite_file.size, 0u);
    EXPECT_EQ(made.picture.mask_file.size, 0u);
}

TEST(MadeFiles, EveryRoomGivesWholeLinesAndTheSameBytes) {
    // A line of 16 x 3 is 8 bytes: a room of one line less a byte fails,
    // others give the file in chunks of whole lines, the size bytes first.
    const Bytes file = make_bmp4(16, 3, distinct_rows(16, 3));
    const Conversion whole = convert_file(image_of(file));
    ConversionRequest request;
    request.made_while_written = true;
    const FileImage image = image_of(file);
    const Conversion made = convert_file(image, request);
    ASSERT_TRUE(made.picture.made_sprite.has_value());
    for (const std::size_t capacity :
         {std::size_t{8}, std::size_t{9}, std::size_t{10}, std::size_t{17}, std::size_t{26}, std::size_t{4096}}) {
        EXPECT_EQ(made_bytes(*made.picture.made_sprite, capacity), bytes_of(whole.picture.sprite_file))
            << capacity << " bytes";
    }
    LineFileMaking making;
    making.file = &*made.picture.made_sprite;
    Bytes chunk(7);
    EXPECT_EQ(fill_line_file(&making, chunk.data(), chunk.size()), 2u);  // the size bytes
    EXPECT_EQ(fill_line_file(&making, chunk.data(), chunk.size()), produce_failed);
    EXPECT_GE(line_file_chunk_bytes(*made.picture.made_sprite), 2u + 8u);
}

}  // namespace
