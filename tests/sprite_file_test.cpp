#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "sprite_file.h"
#include "sprite_output.h"

namespace {

// Planes of a 16 x 2 picture whose plane k byte i is 0xk0 + i.
PlaneSet numbered_planes(std::size_t length) {
    PlaneSet planes;
    planes.plane_length = length;
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_TRUE(allocate_bytes(planes.planes[k], length));
        for (std::size_t i = 0; i < length; ++i) {
            planes.planes[k].data[i] = static_cast<std::uint8_t>(0x10 * k + i);
        }
    }
    return planes;
}

bool append(void* context, const std::uint8_t* bytes, std::size_t size) {
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
    return true;
}

Bytes emitted(std::int32_t width, std::int32_t height, const PlaneSet& planes,
              std::optional<SpriteLayout> layout) {
    BitmapHeader h;
    h.width = width;
    h.height = height;
    Bytes out;
    EXPECT_TRUE(emit_sprite(h, planes, layout, append, &out));
    return out;
}

TEST(EmitSprite, PerLineInterleavesThePlanesLineByLine) {
    EXPECT_EQ(emitted(16, 2, numbered_planes(4), SpriteLayout::per_line),
              (Bytes{0x02, 0x02, 0x00, 0x01, 0x10, 0x11, 0x20, 0x21, 0x30, 0x31,
                     0x02, 0x03, 0x12, 0x13, 0x22, 0x23, 0x32, 0x33}));
}

TEST(EmitSprite, WholeSpriteWritesEachPlaneWhole) {
    EXPECT_EQ(emitted(16, 2, numbered_planes(4), SpriteLayout::whole_sprite),
              (Bytes{0x02, 0x02, 0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13,
                     0x20, 0x21, 0x22, 0x23, 0x30, 0x31, 0x32, 0x33}));
}

TEST(EmitSprite, NoLayoutWritesTheHeaderAlone) {
    EXPECT_EQ(emitted(16, 2, numbered_planes(4), std::nullopt), (Bytes{0x02, 0x02}));
}

TEST(EmitSprite, StopsAtTheFirstRefusal) {
    BitmapHeader h;
    h.width = 16;
    h.height = 2;
    int calls = 0;
    auto refuse_second = [](void* context, const std::uint8_t*, std::size_t) {
        return ++*static_cast<int*>(context) < 2;
    };
    EXPECT_FALSE(emit_sprite(h, numbered_planes(4), SpriteLayout::per_line, refuse_second, &calls));
    EXPECT_EQ(calls, 2);
}

TEST(SpriteHeader, SizesWrapAt256) {
    const struct {
        std::int32_t width, height;
        std::uint8_t x, y;
    } cases[] = {{256, 192, 0x20, 0xC0}, {2048, 256, 0, 0}, {2056, 257, 1, 1},
                 {16, -2, 2, 2},          {16, -256, 2, 0}, {8, 0, 1, 0}};
    for (const auto& c : cases) {
        BitmapHeader h;
        h.width = c.width;
        h.height = c.height;
        EXPECT_EQ(sprite_header(h), (std::array<std::uint8_t, 2>{c.x, c.y})) << c.width << "x" << c.height;
    }
}

TEST(LayoutFromMode, OnlyTheFirstCharacterCounts) {
    EXPECT_EQ(layout_from_mode(nullptr), SpriteLayout::per_line);
    EXPECT_EQ(layout_from_mode("0"), SpriteLayout::per_line);
    EXPECT_EQ(layout_from_mode("0x"), SpriteLayout::per_line);
    EXPECT_EQ(layout_from_mode("1"), SpriteLayout::whole_sprite);
    EXPECT_EQ(layout_from_mode("12"), SpriteLayout::whole_sprite);
    EXPECT_EQ(layout_from_mode("2"), std::nullopt);
    EXPECT_EQ(layout_from_mode(""), std::nullopt);
    EXPECT_EQ(layout_from_mode(" 1"), std::nullopt);
}

}  // namespace
