#include <gtest/gtest.h>

#include "depfile.h"

namespace {

TEST(Depfile, NamesEveryFileAsMakeReadsIt) {
    // One line: the targets, ':', the picture; a blank or a '#' after a
    // backslash, a '$' doubled, anything else as it is.
    const struct {
        std::vector<std::string> targets;
        const char* picture;
        const char* line;
    } cases[] = {
        {{"hero.spr"}, "hero.png", "hero.spr: hero.png\n"},
        {{"gfx/hero.spr", "gfx/hero.msk", "gfx/hero.inc", "gfx/hero.h"},
         "art/hero.png",
         "gfx/hero.spr gfx/hero.msk gfx/hero.inc gfx/hero.h: art/hero.png\n"},
        {{"my hero.spr"}, "art/my hero.bmp", "my\\ hero.spr: art/my\\ hero.bmp\n"},
        {{"$x#1.spr"}, "a\tb.bmp", "$$x\\#1.spr: a\\\tb.bmp\n"},
        {{"\xD0\xB3\xD0\xB5\xD1\x80\xD0\xBE\xD0\xB9.spr"},
         "\xD0\xB3.png",
         "\xD0\xB3\xD0\xB5\xD1\x80\xD0\xBE\xD0\xB9.spr: \xD0\xB3.png\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(depfile_text(c.targets, c.picture), c.line) << c.line;
    }
}

}  // namespace
