// The facts and the frame table as a run writes them, and a sheet whose
// table would pass 65535 refused with no file changed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocate_bytes.h"
#include "bitmap_fixture.h"
#include "process.h"
#include "sprite_output.h"

namespace fs = std::filesystem;

namespace {

const char* const fact_names[] = {"WIDTH",       "FRAME_WIDTH", "HEIGHT", "FRAMES",       "LINE_BYTES",
                                  "BLOCK_BYTES", "FRAME_BYTES", "BYTES",  "HEADER_BYTES", "LAYOUT",
                                  "INTERLEAVED", "SHIFTS",      "STORED"};

TEST(FrameTable, TheFactsDescribeTheStoredFrame) {
    // Two frames of 16 x 2 in a picture of 32 x 2: line by line, block by
    // block with the mask inside, no layout, and 4 shifted copies (24 x 2
    // each, the frame as drawn still 16 wide) of which the second frame's
    // repeat the first's.
    const std::vector<std::uint32_t> repeated{0, 1, 2, 3, 0, 1, 2, 3};
    const struct {
        const char* shape;
        std::optional<SpriteLayout> layout;
        bool interleave;
        unsigned shifts;
        const std::vector<std::uint32_t>* stored_of;
        std::uint64_t stored_frames;
        std::array<std::uint64_t, 13> facts;
        std::vector<std::uint64_t> table;
    } cases[] = {
        {"line by line",
         SpriteLayout::per_line,
         false,
         1,
         nullptr,
         2,
         {16, 16, 2, 2, 2, 4, 18, 36, 2, 0, 0, 1, 2},
         {0, 18}},
        {"block by block, the mask inside",
         SpriteLayout::whole_sprite,
         true,
         1,
         nullptr,
         2,
         {16, 16, 2, 2, 2, 4, 34, 68, 2, 1, 1, 1, 2},
         {0, 34}},
        {"no layout", std::nullopt, false, 1, nullptr, 2, {16, 16, 2, 2, 2, 4, 2, 4, 2, 2, 0, 1, 2}, {0, 2}},
        {"4 copies, repeated",
         SpriteLayout::per_line,
         false,
         4,
         &repeated,
         4,
         {24, 16, 2, 2, 3, 6, 26, 104, 2, 0, 0, 4, 4},
         {0, 26, 52, 78, 0, 26, 52, 78}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        SpriteOutput output;
        output.sprite = dir.file("hero.spr");
        output.asm_listing = dir.file("hero.inc");
        output.c_listing = dir.file("hero.h");
        output.shape = {{4, 2}, {2, 2}, c.layout, c.interleave, c.shifts};
        output.stored_of = c.stored_of;
        output.stored_frames = c.stored_frames;
        ByteBuffer sprite;
        ASSERT_TRUE(allocate_bytes(sprite, c.facts[7]));
        for (std::size_t i = 0; i < sprite.size; ++i) {
            sprite.data[i] = static_cast<std::uint8_t>(i);
        }
        ASSERT_EQ(write_sprite_files(output, sprite, nullptr).outcome, SpriteWrite::written) << c.shape;

        std::string equs = "; hero.spr, written by quadrelle\n", defines, words;
        for (std::size_t i = 0; i < c.facts.size(); ++i) {
            equs += "hero_" + std::string(fact_names[i]) + ": EQU " + std::to_string(c.facts[i]) + "\n";
            defines += "#define hero_" + std::string(fact_names[i]) + " " + std::to_string(c.facts[i]) + "\n";
        }
        for (const std::uint64_t offset : c.table) {
            words += (words.empty() ? "" : ", ") + std::to_string(offset);
        }
        EXPECT_EQ(read_text(dir.file("hero.inc")),
                  equs + "hero_FRAME_TABLE:\n    DW " + words + "\nhero_SPRITE:\n    INCBIN \"hero.spr\"\n")
            << c.shape;
        const std::string header = read_text(dir.file("hero.h"));
        EXPECT_NE(header.find("\n\n" + defines +
                              "\nstatic const unsigned short hero_FRAME_OFFSET[hero_FRAMES * "
                              "hero_SHIFTS] = {\n    " +
                              words + "\n};\n"),
                  std::string::npos)
            << c.shape << "\n"
            << header;
    }
}

// Every file of the folder and its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const std::string& name : list_tree(dir)) {
        files[name] = read_text(dir + "/" + name);
    }
    return files;
}

// A sheet of frames of 8 x 1 pixels, `across` by `down`, without a
// layout (mode 2): 2 bytes a frame, so frame n is at 2 x n.
Bytes sheet_of(std::uint32_t across, std::uint32_t down) {
    return make_bmp4(8 * across, down, filled_rows(8 * across, down, 0x12));
}

TEST(FrameTable, AnOffsetPast65535IsRefusedAndNoFileChanges) {
    // 32,768 frames end their table at 65,534; one more would need 65,536.
    // The files of an earlier run stay as they were, and no other is made.
    const struct {
        std::vector<std::string> options;
        std::string listing;
    } listings[] = {
        {{"--asm"}, "sheet.inc"},
        {{"--c"}, "sheet.h"},
        {{"--asm", "--c"}, "sheet.inc"},
    };
    for (const auto& listing : listings) {
        SCOPED_TRACE(listing.listing);
        TempDir dir;
        write_file(dir.file("sheet.bmp"), sheet_of(331, 99));  // 32,769 frames
        for (const char* old : {"sheet.spr", "sheet.inc"}) {
            write_file(dir.file(old), Bytes{'o', 'l', 'd'});
        }
        std::vector<std::string> args{"-f", "8x1"};
        args.insert(args.end(), listing.options.begin(), listing.options.end());
        args.insert(args.end(), {"sheet.bmp", "2"});
        const std::map<std::string, std::string> before = snapshot(dir.path);
        const std::string message = "Error: the frame table of " + listing.listing +
                                    " would hold the offset 65536, past the 65535 of a Z80 address!\n";

        const ProcessResult r = run_quadrelle(dir.path, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.ends_with("---------------------------------\n" + message)) << r.out;
        EXPECT_EQ(snapshot(dir.path), before);

        args.insert(args.begin(), "-q");
        const ProcessResult quiet = run_quadrelle(dir.path, args);
        EXPECT_EQ(quiet.status, 1);
        EXPECT_EQ(quiet.out, "");
        EXPECT_EQ(quiet.err, "quadrelle: sheet.bmp: " + message);
        EXPECT_EQ(snapshot(dir.path), before);
    }
}

TEST(FrameTable, UpTo65535AndWithoutAListingNothingIsRefused) {
    TempDir dir;
    write_file(dir.file("full.bmp"), sheet_of(256, 128));  // 32,768 frames: the last at 65,534
    write_file(dir.file("past.bmp"), sheet_of(331, 99));
    const ProcessResult full = run_quadrelle(dir.path, {"-q", "-f", "8x1", "--asm", "--c", "full.bmp", "2"});
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_TRUE(
        read_text(dir.file("full.inc")).ends_with(", 65530, 65532, 65534\nfull_SPRITE:\n    INCBIN \"full.spr\"\n"));
    EXPECT_NE(read_text(dir.file("full.h")).find(", 65530, 65532, 65534\n};\n"), std::string::npos);
    const ProcessResult past = run_quadrelle(dir.path, {"-q", "-f", "8x1", "past.bmp", "2"});
    EXPECT_EQ(past.status, 0) << past.err;
    EXPECT_EQ(read_file(dir.file("past.spr")).size(), 2u * 331 * 99);
}

}  // namespace

namespace {

// With --zx0-frames the table holds where each frame's stream starts in
// the packed file: a frame of the same two size bytes packs to 4, so 16,384
// frames end their table at 65,532 and one more would need 65,536. Packed
// whole (--zx0), the table is the unpacked file's, refused as without
// packing, before anything is packed.
TEST(FrameTable, PackedFramesAreRefusedPast65535OfThePackedFile) {
    const struct {
        std::vector<std::string> options;
        std::uint32_t columns, rows;
        std::string refused;  // "" for written
    } cases[] = {
        {{"--zx0-frames"}, 4096, 4, ""},
        {{"--zx0-frames"}, 16385, 1, "65536"},
        {{"--zx0"}, 331, 99, "65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + std::to_string(c.columns * c.rows));
        TempDir dir;
        write_file(dir.file("sheet.bmp"), sheet_of(c.columns, c.rows));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-q", "-f", "8x1", "--asm", "sheet.bmp", "2"});
        const ProcessResult r = run_quadrelle(dir.path, args);
        if (c.refused.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(read_text(dir.file("sheet.inc")).find(", 65528, 65532\nsheet_PACKED_SIZES:\n    DW 4, 4,"),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quadrelle: sheet.bmp: Error: the frame table of sheet.inc would hold the offset " +
                             c.refused + ", past the 65535 of a Z80 address!\n");
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"sheet.bmp"});
    }
}

}  // namespace
