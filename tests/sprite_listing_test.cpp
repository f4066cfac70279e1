#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sprite_listing.h"

namespace {

SpriteFacts hero_facts() {
    SpriteFacts facts;
    facts.prefix = "hero";
    facts.width = 16;
    facts.height = 1;
    facts.frames = 1;
    facts.line_bytes = 2;
    facts.block_bytes = 2;
    facts.frame_bytes = 10;
    facts.bytes = 10;
    facts.sprite_file = "hero.spr";
    return facts;
}

// The header's sprite array, from its opening line to its closing one.
std::string sprite_array(const std::string& header) {
    const std::size_t start = header.find("hero_SPRITE[hero_BYTES] = {\n");
    const std::size_t end = header.find("};\n", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    return header.substr(start, end + 3 - start);
}

TEST(CListing, WritesTheBytesSixteenToALine) {
    const std::uint8_t bytes[40] = {0x00, 0x01, 0x0f, 0x10, 0x7f, 0x80, 0xa5, 0xff, 0x5a, 0x09,
                                    0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0xf0, 0x11, 0x22, 0x33, 0x44,
                                    0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee,
                                    0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf1, 0x23, 0x45};
    const std::string head = "hero_SPRITE[hero_BYTES] = {\n";
    const std::string line1 = "    0x00, 0x01, 0x0f, 0x10, 0x7f, 0x80, 0xa5, 0xff, 0x5a, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, "
                              "0x0e, 0xf0";
    const std::string line2 = "    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, "
                              "0x12, 0x34";
    const struct {
        std::vector<std::size_t> pieces;  // the sizes of the pieces, in order
        std::string array;
    } cases[] = {
        {{}, head + "\n};\n"},
        {{1}, head + "    0x00\n};\n"},
        {{2}, head + "    0x00, 0x01\n};\n"},
        {{15}, head + line1.substr(0, line1.size() - 6) + "\n};\n"},
        {{16}, head + line1 + "\n};\n"},
        {{17}, head + line1 + ",\n    0x11\n};\n"},
        {{32}, head + line1 + ",\n" + line2 + "\n};\n"},
        {{33}, head + line1 + ",\n" + line2 + ",\n    0x56\n};\n"},
        // Pieces that end inside a line, at a line's end and at none.
        {{3, 0, 13, 1, 19, 4}, head + line1 + ",\n" + line2 + ",\n    0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf1, 0x23, 0x45\n};\n"},
    };
    for (const auto& c : cases) {
        std::vector<ByteSpan> pieces;
        std::size_t at = 0;
        for (const std::size_t size : c.pieces) {
            pieces.push_back({bytes + at, size});
            at += size;
        }
        const std::string header = c_listing(hero_facts(), pieces, {});
        EXPECT_EQ(sprite_array(header), c.array) << ::testing::PrintToString(c.pieces);
        EXPECT_TRUE(header.ends_with(c.array + "\n#endif\n")) << header;
    }
}

TEST(CListing, AHeaderGuardOfItsOwn) {
    SpriteFacts dashed = hero_facts(), spaced = hero_facts();
    dashed.sprite_file = "hero-walk.spr";
    spaced.sprite_file = "hero walk.spr";
    const std::uint8_t byte = 0;
    const std::string a = c_listing(dashed, {{&byte, 1}}, {});
    const std::string b = c_listing(spaced, {{&byte, 1}}, {});
    EXPECT_NE(a.find("#ifndef QUADRELLE_hero_2Dwalk_2Espr_H\n#define QUADRELLE_hero_2Dwalk_2Espr_H\n"),
              std::string::npos)
        << a;
    EXPECT_NE(b.find("#ifndef QUADRELLE_hero_20walk_2Espr_H\n#define QUADRELLE_hero_20walk_2Espr_H\n"),
              std::string::npos)
        << b;
}

TEST(AsmListing, NamesTheFilesInTheIncbinFolder) {
    const std::string facts_lines = "; hero.spr, written by quadrelle\n"
                                    "hero_WIDTH: EQU 16\nhero_HEIGHT: EQU 1\nhero_FRAMES: EQU 1\n"
                                    "hero_LINE_BYTES: EQU 2\nhero_BLOCK_BYTES: EQU 2\nhero_FRAME_BYTES: EQU 10\n"
                                    "hero_BYTES: EQU 10\n";
    const struct {
        std::string mask_file;
        std::string incbin_dir;
        std::string incbins;
    } cases[] = {
        {"", "", "hero_SPRITE:\n    INCBIN \"hero.spr\"\n"},  // no mask, no label for one
        {"hero.msk", "", "hero_SPRITE:\n    INCBIN \"hero.spr\"\nhero_MASK:\n    INCBIN \"hero.msk\"\n"},
        {"hero.msk", "gfx",
         "hero_SPRITE:\n    INCBIN \"gfx/hero.spr\"\nhero_MASK:\n    INCBIN \"gfx/hero.msk\"\n"},
        {"", "../art/gfx/", "hero_SPRITE:\n    INCBIN \"../art/gfx/hero.spr\"\n"},
        {"", "/", "hero_SPRITE:\n    INCBIN \"/hero.spr\"\n"},
    };
    for (const auto& c : cases) {
        SpriteFacts facts = hero_facts();
        facts.mask_file = c.mask_file;
        facts.incbin_dir = c.incbin_dir;
        EXPECT_EQ(asm_listing(facts), facts_lines + c.incbins) << c.incbin_dir;
    }
}

TEST(FitsListingString, RefusesWhatEndsAStringOrALine) {
    const struct {
        std::string text;
        bool fits;
    } cases[] = {
        {"hero.spr", true},
        {"2 hero-walk.spr", true},
        {"h\xC3\xA9ro.spr", true},  // UTF-8 is passed through
        {"it's~{}.spr", true},
        {"", true},
        {"q\"uote.spr", false},
        {"\".spr", false},
        {"x\\y.spr", false},
        {"line\nend.spr", false},
        {"tab\t.spr", false},
        {"cr\r.spr", false},
        {std::string("nul\0.spr", 8), false},
        {"\x1f.spr", false},
        {"del\x7f.spr", false},
        {"space .spr", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fits_listing_string(c.text), c.fits) << c.text;
    }
}

}  // namespace
