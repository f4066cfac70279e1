/*
 * Checks how file names are turned into other names: the sprite's path from the picture's, the
 * paths of the files beside the sprite, the prefix of the names in a listing, and a header's
 * include guard. Each table pairs an input with the exact result. The first two are asked under
 * both path styles, passed explicitly, so both sets of rules are checked on any platform; the last
 * two use the POSIX style.
 */
#include <gtest/gtest.h>

#include <string>

#include "sprite_name.h"

namespace {

TEST(MakeOutputName, NamesTheSpriteBesideTheInput) {
    // The folder is kept, leading dots of the file name are dropped, and the rest is cut at its
    // first dot: ".c.d.bmp" becomes "c.spr". Under POSIX rules '\\' and ':' are ordinary
    // characters, so "pics.old\\sun.bmp" is one file name cut after "pics", while under Windows
    // rules both end the folder part.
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
    // With '\\' an ordinary character the file name is the whole text, which has a stem, "a";
    // under Windows rules it is just the dots.
    EXPECT_EQ(make_output_name("a.b\\...", PathStyle::posix), "a.spr");
}

TEST(CompanionName, ReplacesTheLastExtensionOfTheFileName) {
    // Unlike the sprite's own name, this one is cut at the last dot, and leading dots stay. In
    // "..spr" the second dot has a character before it, so it does start an extension. "a.b\\.c"
    // shows both rules: under POSIX its last dot is inside the name, under Windows it leads the
    // name ".c" and the extension is appended.
    const struct {
        const char* sprite;
        const char* extension;
        const char* posix;
        const char* windows;
    } cases[] = {
        {"hero.spr", ".msk", "hero.msk", "hero.msk"},
        {"gfx/hero.spr", ".inc", "gfx/hero.inc", "gfx/hero.inc"},
        {"my.hero.bin", ".h", "my.hero.h", "my.hero.h"},  // only the last extension goes
        {"hero", ".msk", "hero.msk", "hero.msk"},         // none to replace: appended
        {"hero.", ".h", "hero.h", "hero.h"},
        {".hero", ".msk", ".hero.msk", ".hero.msk"},  // a leading dot starts no extension
        {"..spr", ".h", "..h", "..h"},
        {"out.msk", ".msk", "out.msk", "out.msk"},  // the same path: the writer refuses it
        {"pics.old/hero", ".h", "pics.old/hero.h", "pics.old/hero.h"},
        {"pics.old\\hero", ".h", "pics.h", "pics.old\\hero.h"},
        {"C:hero.spr", ".inc", "C:hero.inc", "C:hero.inc"},
        {"a.b\\.c", ".msk", "a.b\\.msk", "a.b\\.c.msk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(companion_name(c.sprite, c.extension, PathStyle::posix), c.posix) << c.sprite;
        EXPECT_EQ(companion_name(c.sprite, c.extension, PathStyle::windows), c.windows) << c.sprite;
    }
}

TEST(ListingPrefix, MakesTheStemAName) {
    const std::string long_stem(245, 'a');
    // A stem that can't begin a name, such as one starting with a digit, gets "spr_" in front. A
    // cut prefix fills the 50 characters exactly: 41 of the name, '_' and 8 hash digits; with
    // "spr_9" in front, 36 letters remain. The stems of 52 letters and of 52 and a 'b' are the
    // same once cut, and just the hash separates them.
    const struct {
        std::string sprite;
        std::string prefix;
    } cases[] = {
        {"hero.spr", "hero"},
        {"gfx/hero_walk.spr", "hero_walk"},
        // A name with other characters: each run of them one '_', and the
        // FNV-1a hash of the whole stem after it, so that no two names give
        // one prefix.
        {"2 hero-walk.spr", "spr_2_hero_walk_50887edb"},
        {"hero-walk.spr", "hero_walk_9832082d"},
        {"hero walk.spr", "hero_walk_d392d686"},
        {"my.hero.spr", "my_hero_18640233"},
        {"h\xC3\xA9ro.spr", "h_ro_39422438"},  // one '_' for a UTF-8 character of two bytes
        {"\xE2\x82\xAC.spr", "spr_298f832b"},
        // Cyrillic names: nothing of ASCII left, each its own hash.
        {"\xD0\xB3\xD0\xB5\xD1\x80\xD0\xBE\xD0\xB9.spr", "spr_42ec71ab"},
        {"\xD0\xB2\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBD.spr", "spr_18bcef69"},
        {".spr", "spr_ba9606b0"},  // a leading dot starts no extension: the stem is ".spr"
        {"Z9.spr", "Z9"},
        {"_9.spr", "_9"},
        // Longer than 50 characters: cut, and the whole name's hash after it.
        {std::string(50, 'a') + ".spr", std::string(50, 'a')},
        {std::string(51, 'a') + ".spr", std::string(41, 'a') + "_3f3248b2"},
        {std::string(52, 'a') + ".spr", std::string(41, 'a') + "_4f28a429"},
        {std::string(52, 'a') + "b.spr", std::string(41, 'a') + "_e7faa211"},
        {long_stem + ".spr", std::string(41, 'a') + "_e7d6ea98"},
        {"9" + long_stem + ".spr", "spr_9" + std::string(36, 'a') + "_1c22b5c7"},
    };
    for (const auto& c : cases) {
        const std::string prefix = listing_prefix(c.sprite, PathStyle::posix);
        EXPECT_EQ(prefix, c.prefix) << c.sprite;
        EXPECT_LE(prefix.size(), listing_prefix_most) << c.sprite;
    }
}

TEST(HeaderGuard, IsUniqueToTheFileName) {
    // A character other than a letter or digit becomes '_' and its two hex digits, byte by byte.
    // '_' itself is spelt _5F, or "hero_2Dwalk" would come out the same as "hero-walk". A name too
    // long is cut to 42 characters, '_' and 8 hash digits, 51 in all, the length that still passes
    // whole.
    const struct {
        std::string sprite;
        std::string guard;
    } cases[] = {
        {"hero.spr", "QUADRELLE_hero_2Espr_H"},
        {"gfx/hero-walk.spr", "QUADRELLE_hero_2Dwalk_2Espr_H"},
        {"hero walk.spr", "QUADRELLE_hero_20walk_2Espr_H"},
        {"hero_walk.spr", "QUADRELLE_hero_5Fwalk_2Espr_H"},
        {"hero_2Dwalk.spr", "QUADRELLE_hero_5F2Dwalk_2Espr_H"},  // not hero-walk's
        {"h\xC3\xA9ro", "QUADRELLE_h_C3_A9ro_H"},
        {std::string(51, 'a'), "QUADRELLE_" + std::string(51, 'a') + "_H"},
        {std::string(52, 'a'), "QUADRELLE_" + std::string(42, 'a') + "_4f28a429_H"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(header_guard(c.sprite, PathStyle::posix), c.guard) << c.sprite;
    }
}

}  // namespace
