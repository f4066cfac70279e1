/*
 * Checks the text of the C and assembler listings that describe a stored sprite. The listing tests
 * start from the facts of one small sprite, change the few fields they are about, and compare the
 * finished text, or a part cut out of it, with text spelt out here. A listing is produced in
 * chunks of a size the caller picks, so several tests make it again with other chunk sizes and
 * expect no difference. The helpers that cut text out return an empty string when a marker is
 * missing, so a lost section fails the comparison.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sprite_listing.h"

namespace {

// The base the other facts are built on. Shifts, layout, interleaving and the frame table are left
// at their defaults, and the whole-text tests below rely on those: they expect SHIFTS 1, LAYOUT 0,
// INTERLEAVED 0 and a table of the single offset 0.
SpriteFacts hero_facts() {
    SpriteFacts facts;
    facts.prefix = "hero";
    facts.width = 16;
    facts.frame_width = 16;
    facts.height = 1;
    facts.frames = 1;
    facts.line_bytes = 2;
    facts.block_bytes = 2;
    // 2 size bytes and then 4 blocks of 2 bytes each: 2 + 4 x 2 = 10. With one frame, the whole
    // file is as long.
    facts.frame_bytes = 10;
    facts.bytes = 10;
    facts.stored = 1;
    facts.sprite_file = "hero.spr";
    return facts;
}

// The facts of a sheet of `frames` frames of `shifts` copies each, stored
// `frame_bytes` apart, as `stored_of` says (null: each in its own place).
SpriteFacts sheet_facts(std::uint64_t frames, std::uint64_t shifts, std::uint64_t frame_bytes,
                        const std::vector<std::uint32_t>* stored_of) {
    // `bytes` and `stored` keep the hero's 10 and 1 whatever the sheet, so these facts suit checks
    // of the offset table and not of the size lines. The table is handed over by pointer and has
    // to outlive the facts.
    SpriteFacts facts = hero_facts();
    facts.frames = frames;
    facts.shifts = shifts;
    facts.frame_bytes = frame_bytes;
    facts.stored_of = stored_of;
    return facts;
}

// The header's sprite array, from its opening line to its closing one.
std::string sprite_array(const std::string& header) {
    // The search for the end begins at the array's head because the offset table before it closes
    // with the same "};". If the head is missing, the second search starts past the end and finds
    // nothing either.
    const std::size_t start = header.find("hero_SPRITE[hero_BYTES] = {\n");
    const std::size_t end = header.find("};\n", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    // The 3 takes in the closing "};" and its newline.
    return header.substr(start, end + 3 - start);
}

TEST(CListing, WritesTheBytesSixteenToALine) {
    // Neighbouring values differ, so a byte lost, doubled or swapped at a cut shows. Values below
    // 0x10 check that the leading zero is written.
    const std::uint8_t bytes[40] = {0x00, 0x01, 0x0f, 0x10, 0x7f, 0x80, 0xa5, 0xff, 0x5a, 0x09, 0x0a, 0x0b, 0x0c, 0x0d,
                                    0x0e, 0xf0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc,
                                    0xdd, 0xee, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf1, 0x23, 0x45};
    const std::string head = "hero_SPRITE[hero_BYTES] = {\n";
    const std::string line1 =
        "    0x00, 0x01, 0x0f, 0x10, 0x7f, 0x80, 0xa5, 0xff, 0x5a, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, "
        "0x0e, 0xf0";
    const std::string line2 =
        "    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, "
        "0x12, 0x34";
    // The sizes sit on both sides of a full line: 15, 16 and 17, then 32 and 33. A comma follows
    // an element only when another comes after it, so 16 bytes end without one and the 17th brings
    // ",\n". For 15 bytes the expected line is line1 without its last 6 characters, ", 0xf0". No
    // bytes at all still leave one empty line between the braces.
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
        {{3, 0, 13, 1, 19, 4},
         head + line1 + ",\n" + line2 + ",\n    0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf1, 0x23, 0x45\n};\n"},
    };
    for (const auto& c : cases) {
        std::vector<ByteSpan> pieces;
        std::size_t at = 0;
        // The pieces lie end to end in `bytes`, so the cuts must not show in the array. For 3, 0,
        // 13, 1, 19, 4 the first line is filled by the first three pieces (3 + 0 + 13 = 16), and
        // the last piece ends at byte 40.
        for (const std::size_t size : c.pieces) {
            pieces.push_back({bytes + at, size});
            at += size;
        }
        // Made whole, and in chunks that end inside an element, a line and
        // the array's head.
        for (const std::size_t chunk : {std::size_t{64 * 1024}, std::size_t{1}, std::size_t{7}, std::size_t{99}}) {
            const std::string header = c_listing(hero_facts(), pieces, {}, chunk);
            EXPECT_EQ(sprite_array(header), c.array) << ::testing::PrintToString(c.pieces) << ", chunks of " << chunk;
            // Without a mask the sprite array is the last thing before the closing #endif, so this
            // also catches text left over after it.
            EXPECT_TRUE(header.ends_with(c.array + "\n#endif\n")) << header;
        }
    }
}

// The spans hold 3 and 2 bytes while the facts say 10: the arrays list the bytes they are given,
// and the size lines repeat the facts. Neither is corrected from the other, so keeping them in
// step is up to the caller.
TEST(CListing, AHeaderWithAMaskWholeAsItIsWritten) {
    SpriteFacts facts = hero_facts();
    facts.mask_file = "hero.msk";
    const std::uint8_t sprite[3] = {0x00, 0x9f, 0xff};
    const std::uint8_t mask[2] = {0xf0, 0x0f};
    EXPECT_EQ(c_listing(facts, {{sprite, 3}}, {{mask, 2}}),
              "/* hero.spr, written by quadrelle */\n"
              "#ifndef QUADRELLE_hero_2Espr_H\n#define QUADRELLE_hero_2Espr_H\n\n"
              "#define hero_WIDTH 16\n#define hero_FRAME_WIDTH 16\n#define hero_HEIGHT 1\n#define hero_FRAMES "
              "1\n#define hero_LINE_BYTES 2\n"
              "#define hero_BLOCK_BYTES 2\n#define hero_FRAME_BYTES 10\n#define hero_BYTES 10\n"
              "#define hero_HEADER_BYTES 2\n#define hero_LAYOUT 0\n#define hero_INTERLEAVED 0\n#define hero_SHIFTS 1\n"
              "#define hero_STORED 1\n"
              "\nstatic const unsigned short hero_FRAME_OFFSET[hero_FRAMES * hero_SHIFTS] = {\n    0\n};\n"
              "\nstatic const unsigned char hero_SPRITE[hero_BYTES] = {\n    0x00, 0x9f, 0xff\n};\n"
              "\nstatic const unsigned char hero_MASK[hero_BYTES] = {\n    0xf0, 0x0f\n};\n"
              "\n#endif\n");
}

TEST(CListing, ChunksOfAnySizeMakeTheSameHeader) {
    // Sprites and masks of many lines, in one span or several, some empty:
    // the header made in chunks of every size from 1 to past two lines, and
    // of sizes that fall anywhere in an element, a line or a head, is the
    // header made in one.
    std::vector<std::uint8_t> bytes(5000);
    // 37 is odd, so 256 steps pass through every byte value, and i / 256 moves each further pass
    // on by one: byte 0 is 0 but byte 256 is 1. A stretch taken from 256 bytes too early or too
    // late therefore doesn't look right by chance.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
    }
    const std::uint8_t* at = bytes.data();
    const struct {
        const char* shape;
        std::vector<ByteSpan> sprite, mask;
        // Kept apart from the spans because a mask that is named but has no bytes is a different
        // case from no mask; the flag sets the mask's file name below.
        bool with_mask;
    } cases[] = {
        {"one line, no mask", {{at, 16}}, {}, false},
        {"many lines, no mask", {{at, 1000}}, {}, false},
        {"frames: spans of 130 bytes", {{at, 130}, {at + 130, 130}, {at + 260, 130}, {at + 390, 130}}, {}, false},
        {"a mask", {{at, 1234}}, {{at + 2000, 1234}}, true},
        {"an empty mask", {{at, 33}}, {}, true},
        {"spans cut mid-line, some empty",
         {{at, 5}, {at + 5, 0}, {at + 5, 300}, {at + 305, 1}},
         {{at + 400, 17}, {at + 417, 0}},
         true},
        {"a large sprite and mask", {{at, 5000}}, {{at, 4999}}, true},
    };
    std::vector<std::size_t> chunks;
    // Small chunks are tried at every size, since each moves the cuts to other places in the
    // lines; past two lines a few sizes are enough to sample.
    for (std::size_t chunk = 1; chunk <= 2 * c_listing_line_most + 1; ++chunk) {
        chunks.push_back(chunk);
    }
    for (const std::size_t chunk : {257, 1000, 4096, 4097, 65536}) {
        chunks.push_back(chunk);
    }
    for (const auto& c : cases) {
        SpriteFacts facts = hero_facts();
        facts.mask_file = c.with_mask ? "hero.msk" : "";
        // The largest case lists 9999 bytes at about 6 characters each, some 60000 in all, so a
        // chunk of 1 << 20 holds the whole header and no cut takes part in the text the others are
        // measured against.
        const std::string whole = c_listing(facts, c.sprite, c.mask, 1 << 20);
        for (const std::size_t chunk : chunks) {
            ASSERT_EQ(c_listing(facts, c.sprite, c.mask, chunk), whole) << c.shape << ", chunks of " << chunk;
        }
    }
}

TEST(CListing, EachChunkAsLargeAsThereIsRoomFor) {
    // Every chunk but the last fills its room, and the producer then says
    // it is done, again and again.
    const std::vector<std::uint8_t> bytes(700, 0xa5);
    // 700 bytes make 43 full lines and one of 12, several times the 333 characters of a chunk, so
    // the loop below meets many cuts.
    ListingText text = c_listing_text(hero_facts(), {{bytes.data(), bytes.size()}}, {});
    std::uint8_t chunk[333];
    std::size_t total = 0, made = 0;
    // A fill shorter than its room means the end. If one stopped early in the middle of the text,
    // the loop would end there and the total would fall short of the header's size.
    while ((made = fill_listing(&text, chunk, sizeof chunk)) == sizeof chunk) {
        total += made;
    }
    // The last, short fill left the loop before it was counted; it may be 0 when the text ends
    // exactly at a chunk's end.
    total += made;
    EXPECT_EQ(total, c_listing(hero_facts(), {{bytes.data(), bytes.size()}}, {}).size());
    EXPECT_EQ(fill_listing(&text, chunk, sizeof chunk), 0u);
    EXPECT_EQ(fill_listing(&text, chunk, 1), 0u);
}

// Both headers keep the prefix "hero", so it is the file name alone that separates the guards: '-'
// is spelt _2D and ' ' is spelt _20. If both became a plain '_', a source including the two
// headers would silently lose the second.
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
    // This part is the same in each case below: neither a mask nor the folder may change the
    // constants or the table, just the INCBIN lines after them.
    const std::string facts_lines =
        "; hero.spr, written by quadrelle\n"
        "hero_WIDTH: EQU 16\nhero_FRAME_WIDTH: EQU 16\nhero_HEIGHT: EQU 1\nhero_FRAMES: EQU 1\n"
        "hero_LINE_BYTES: EQU 2\nhero_BLOCK_BYTES: EQU 2\nhero_FRAME_BYTES: EQU 10\n"
        "hero_BYTES: EQU 10\nhero_HEADER_BYTES: EQU 2\nhero_LAYOUT: EQU 0\n"
        "hero_INTERLEAVED: EQU 0\nhero_SHIFTS: EQU 1\nhero_STORED: EQU 1\n"
        "hero_FRAME_TABLE:\n    DW 0\n";
    // A '/' is put between folder and file unless the folder ends in one: "gfx" gives
    // "gfx/hero.spr", "../art/gfx/" gains no second slash, and "/" gives "/hero.spr". An empty
    // folder adds nothing.
    const struct {
        std::string mask_file;
        std::string incbin_dir;
        std::string incbins;
    } cases[] = {
        {"", "", "hero_SPRITE:\n    INCBIN \"hero.spr\"\n"},  // no mask, no label for one
        {"hero.msk", "", "hero_SPRITE:\n    INCBIN \"hero.spr\"\nhero_MASK:\n    INCBIN \"hero.msk\"\n"},
        {"hero.msk", "gfx", "hero_SPRITE:\n    INCBIN \"gfx/hero.spr\"\nhero_MASK:\n    INCBIN \"gfx/hero.msk\"\n"},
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

// The text from `from` up to (not into) `to`, "" when either is missing.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    // The search for `to` starts after `from`, so it can't match inside it. A missing `from` is
    // passed on as it is, because adding a length to npos would wrap round to a small position.
    const std::size_t end = start == std::string::npos ? start : text.find(to, start + from.size());
    if (end == std::string::npos) {
        return "";
    }
    return text.substr(start, end - start);
}

// The table of a sheet without repeats, written out: entry i points at stored frame i. It must
// give the same listing as no table.
std::vector<std::uint32_t> up_to(std::uint32_t count) {
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < count; ++i) {
        table.push_back(i);
    }
    return table;
}

TEST(FrameTable, EachFrameAndCopyAtItsStoredFrame) {
    // Frame f copy s is entry f x shifts + s, at its stored frame times the
    // frame's bytes: repeats point back, 8 offsets a line, C's lines joined
    // by commas, the assembler's each a DW of its own.
    const std::vector<std::uint32_t> blink{0, 1, 0, 1, 2, 3};  // frames 0 and 1 the same, 2 copies each
    const std::vector<std::uint32_t> pairs{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 8, 9, 10, 11};
    const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t> nine = up_to(9);
    // In the blink, frame 2 copy 0 is entry 2 x 2 + 0 = 4, which points at stored frame 2, at 2 x
    // 130 = 260. In `pairs`, entry 12 is frame 1 copy 4, at stored frame 8: 8 x 5000 = 40000.
    const struct {
        const char* shape;
        std::uint64_t frames, shifts, frame_bytes;
        const std::vector<std::uint32_t>* stored_of;
        std::string asm_table, c_table;
    } cases[] = {
        {"one frame", 1, 1, 10, nullptr, "    DW 0\n", "    0\n"},
        {"an empty table: each copy its own", 3, 1, 130, &none, "    DW 0, 130, 260\n", "    0, 130, 260\n"},
        {"a blink, 2 copies", 3, 2, 130, &blink, "    DW 0, 130, 0, 130, 260, 390\n", "    0, 130, 0, 130, 260, 390\n"},
        {"nine frames", 9, 1, 6, nullptr, "    DW 0, 6, 12, 18, 24, 30, 36, 42\n    DW 48\n",
         "    0, 6, 12, 18, 24, 30, 36, 42,\n    48\n"},
        {"nine frames, a table of their own", 9, 1, 6, &nine, "    DW 0, 6, 12, 18, 24, 30, 36, 42\n    DW 48\n",
         "    0, 6, 12, 18, 24, 30, 36, 42,\n    48\n"},
        {"8 copies, half repeated, two whole lines", 2, 8, 5000, &pairs,
         "    DW 0, 5000, 10000, 15000, 20000, 25000, 30000, 35000\n    DW 0, 5000, 10000, 15000, 40000, 45000, 50000, "
         "55000\n",
         "    0, 5000, 10000, 15000, 20000, 25000, 30000, 35000,\n    0, 5000, 10000, 15000, 40000, 45000, 50000, "
         "55000\n"},
    };
    for (const auto& c : cases) {
        const SpriteFacts facts = sheet_facts(c.frames, c.shifts, c.frame_bytes, c.stored_of);
        const std::uint8_t byte = 0;
        EXPECT_EQ(between(asm_listing(facts), "hero_FRAME_TABLE:\n", "hero_SPRITE:\n"),
                  "hero_FRAME_TABLE:\n" + c.asm_table)
            << c.shape;
        const std::string header = c_listing(facts, {{&byte, 1}}, {});
        // The `to` text begins with the newline of the blank line between the arrays, so the part
        // cut out ends right after the table's "};".
        EXPECT_EQ(between(header, "static const unsigned short", "\nstatic const unsigned char"),
                  "static const unsigned short hero_FRAME_OFFSET[hero_FRAMES * hero_SHIFTS] = {\n" + c.c_table + "};\n")
            << c.shape;
    }
}

TEST(FrameTable, ItsLargestOffsetIsTheFurthestStoredFrame) {
    const std::vector<std::uint32_t> back{0, 2, 1, 0};  // the furthest is not the last
    const std::vector<std::uint32_t> none;
    // Without a table the furthest is the last entry: 8 frames of 130 bytes give 7 x 130 = 910.
    // With `back` it is entry 1, 2 x 10 = 20, though the last entry is 0. 32769 frames of 2 bytes
    // give 65536, one more than 16 bits hold, and it must come back unwrapped so that a caller can
    // tell.
    const struct {
        std::uint64_t frames, shifts, frame_bytes;
        const std::vector<std::uint32_t>* stored_of;
        std::uint64_t largest;
    } cases[] = {
        {1, 1, 1026, nullptr, 0}, {8, 1, 130, nullptr, 910},     {2, 2, 10, &back, 20},
        {4, 1, 10, &none, 30},    {32768, 1, 2, nullptr, 65534}, {32769, 1, 2, nullptr, 65536},
    };
    for (const auto& c : cases) {
        const SpriteFacts facts = sheet_facts(c.frames, c.shifts, c.frame_bytes, c.stored_of);
        EXPECT_EQ(largest_frame_offset(facts), c.largest) << c.frames << " x " << c.shifts;
    }
}

TEST(FrameTable, ChunksOfAnySizeMakeTheSameListings) {
    // A table of many lines, its lines cut anywhere by the chunks, gives
    // the listing made in one chunk.
    std::vector<std::uint32_t> stored_of;
    for (std::uint32_t i = 0; i < 203; ++i) {
        // Every third entry points back: 0, 1, 0, 3, 4, 1, 6, 7 and so on. Times 258 these are the
        // offsets of the first line looked for below.
        stored_of.push_back(i % 3 == 2 ? i / 3 : i);
    }
    SpriteFacts facts = hero_facts();
    facts.frames = 203;
    facts.frame_bytes = 258;
    facts.stored_of = &stored_of;
    const std::vector<std::uint8_t> bytes(300, 0x5a);
    const std::string asm_whole = whole_text(asm_listing_text(facts), 1 << 20);
    const std::string c_whole = c_listing(facts, {{bytes.data(), bytes.size()}}, {}, 1 << 20);
    // The loop compares chunked text with this one, so one line is checked against known numbers
    // first; otherwise a mistake made at every chunk size would pass.
    ASSERT_NE(asm_whole.find("    DW 0, 258, 0, 774, 1032, 258, 1548, 1806\n"), std::string::npos) << asm_whole;
    for (std::size_t chunk = 1; chunk <= 2 * listing_line_most + 1; ++chunk) {
        ASSERT_EQ(whole_text(asm_listing_text(facts), chunk), asm_whole) << "chunks of " << chunk;
        ASSERT_EQ(c_listing(facts, {{bytes.data(), bytes.size()}}, {}, chunk), c_whole) << "chunks of " << chunk;
    }
}

TEST(FrameTable, ALineHasRoomForOffsetsOfTwentyDigits) {
    // A run refuses offsets past 65535, but the listings themselves take
    // any: 9 entries of stored frame 9 of 2 x 10^18 bytes, each at
    // 18000000000000000000, in chunks of every size around a line's.
    const std::vector<std::uint32_t> far(9, 9);
    SpriteFacts facts = hero_facts();
    facts.frames = 9;
    // 9 x 2 x 10^18 = 1.8 x 10^19 still fits in 64 bits, whose largest value is about 1.84 x 10^19
    // and also has 20 digits. A tenth frame's worth would wrap.
    facts.frame_bytes = 2'000'000'000'000'000'000;
    facts.stored_of = &far;
    const std::string offset = "18000000000000000000";
    std::string offsets = offset;
    for (int i = 1; i < 8; ++i) {
        offsets += ", " + offset;
    }
    const std::string asm_table = "    DW " + offsets + "\n    DW " + offset + "\n";
    const std::string c_table = "{\n    " + offsets + ",\n    " + offset + "\n};\n";
    // The assembler's line is 7 characters of "    DW ", 8 x 20 digits, 7 x 2 for the commas and
    // spaces and the newline: 182. Room measured by a line of bytes would be too small for it,
    // which is why the loop goes by listing_line_most.
    ASSERT_GT(asm_table.find('\n') + 1, c_listing_line_most);  // longer than any line of bytes
    const std::uint8_t byte = 0;
    for (std::size_t chunk = 1; chunk <= 2 * listing_line_most + 1; ++chunk) {
        EXPECT_EQ(between(whole_text(asm_listing_text(facts), chunk), "hero_FRAME_TABLE:\n", "hero_SPRITE:"),
                  "hero_FRAME_TABLE:\n" + asm_table)
            << "chunks of " << chunk;
        EXPECT_NE(c_listing(facts, {{&byte, 1}}, {}, chunk).find(c_table), std::string::npos) << "chunks of " << chunk;
    }
}

TEST(FitsListingString, RefusesWhatEndsAStringOrALine) {
    // A quote or a backslash would change where the quoted name ends, and a control character
    // (below 0x20, or 0x7f) could break the line. Bytes from 0x80 up pass. The case with a NUL
    // gives its length, 8, since a string built from the literal alone would stop at "nul".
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
