#include <gtest/gtest.h>

#include "sprite_name.h"

namespace {

TEST(MakeOutputName, NamesTheSpriteBesideTheInput) {
    const struct {
        const char* input;
        const char* posix;
        const char* windows;
    } cases[] = {
        {"sun.bmp", "sun.spr", "sun.spr"},
        {"my.sun.bmp", "my.spr", "my.spr"},
        {"sun", "sun.spr", "sun.spr"},
        {"sun.", "sun.spr", "sun.spr"},
        {".hidden.bmp", "hidden.spr", "hidden.spr"},
        {"..sun.bmp", "sun.spr", "sun.spr"},
        {"sun.spr", "sun.spr", "sun.spr"},
        {"gfx/sun.bmp", "gfx/sun.spr", "gfx/sun.spr"},
        {"./sun.bmp", "./sun.spr", "./sun.spr"},
        {"../sun.bmp", "../sun.spr", "../sun.spr"},
        {"pics.old/sun.bmp", "pics.old/sun.spr", "pics.old/sun.spr"},
        {"/tmp/a.b/.c.d.bmp", "/tmp/a.b/c.spr", "/tmp/a.b/c.spr"},
        {"gfx\\sun.bmp", "gfx\\sun.spr", "gfx\\sun.spr"},
        {"pics.old\\sun.bmp", "pics.spr", "pics.old\\sun.spr"},
        {"C:sun.bmp", "C:sun.spr", "C:sun.spr"},
        {"C:.sun.bmp", "C:.spr", "C:sun.spr"},
        {"D:\\art.v2\\sun.bmp", "D:\\art.spr", "D:\\art.v2\\sun.spr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make_output_name(c.input, PathStyle::posix), c.posix) << c.input;
        EXPECT_EQ(make_output_name(c.input, PathStyle::windows), c.windows) << c.input;
    }
}

TEST(MakeOutputName, AFileNameOfDotsOnlyGivesNoName) {
    for (const char* input : {".", "...", "gfx/..", "gfx/", "", "a.b\\..."}) {
        EXPECT_EQ(make_output_name(input, PathStyle::windows), "") << input;
    }
    EXPECT_EQ(make_output_name("a.b\\...", PathStyle::posix), "a.spr");
}

}  // namespace
