// The files a run writes packed (--zx0, --zx0-frames), unpacked by the
// tests' own decoder (support/zx0_decode.h): for each case of options, every
// file the run packs whole gives back the bytes the same run without packing
// writes, and with frames packed on their own every entry of the include's
// tables gives back its frame of the file unpacked; the report's lines and
// the listings' packed sizes say the files' sizes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "frame_table_reader.h"
#include "process.h"
#include "zx0_decode.h"

namespace {

// The words of the include's DW lines after the label NAME:.
std::vector<std::uint32_t> include_table(const std::string& listing, const std::string& name) {
    std::vector<std::uint32_t> words;
    const std::size_t label = listing.find("\n" + name + ":\n");
    if (label == std::string::npos) {
        return words;
    }
    // The frame table's reader reads DW lines after a label of its own.
    std::string renamed = "X_FRAME_TABLE:\n" + listing.substr(label + name.size() + 3);
    EXPECT_TRUE(read_frame_table(renamed, words)) << name;
    return words;
}

// The value of "NAME: EQU value" in the include, -1 for none.
long long include_fact(const std::string& listing, const std::string& name) {
    const std::size_t at = listing.find("\n" + name + ": EQU ");
    if (at == std::string::npos) {
        return -1;
    }
    return std::stoll(listing.substr(at + name.size() + 7));
}

// A file's bytes unpacked; none for no file.
Bytes unpacked(const Bytes& packed) {
    std::vector<std::uint8_t> out;
    if (packed.empty()) {
        return out;
    }
    EXPECT_TRUE(zx0_decode(packed.data(), packed.size(), out));
    return out;
}

std::string packed_line(const std::string& name, std::size_t bytes, std::size_t packed) {
    return "Packed: " + name + ", " + std::to_string(bytes) + " bytes to " + std::to_string(packed) + " bytes\n";
}

struct PackCase {
    const char* name;
    std::vector<std::string> options;  // before the picture
    const char* mode;                  // nullptr: none
    bool mask;                         // the run writes a mask file
};

// The example, 64 x 32, as a whole or as 8 frames of 16 x 16.
const PackCase pack_cases[] = {
    {"whole picture", {}, nullptr, false},
    {"block by block", {}, "1", false},
    {"size bytes alone", {}, "2", false},
    {"frames of size bytes alone", {"-f", "16x16"}, "2", false},
    {"frames", {"-f", "16x16"}, nullptr, false},
    {"frames and a mask", {"-f", "16x16", "-t", "0"}, nullptr, true},
    {"mask inside", {"-f", "16x16", "-t", "0", "--interleave"}, "1", false},
    {"shifts and a mask", {"-f", "16x16", "--shifts", "4", "-t", "0"}, nullptr, true},
    {"repeats once", {"-f", "8x8", "--dedup", "-t", "0"}, nullptr, true},
    {"shifts, repeats once", {"-f", "8x8", "--shifts", "2", "--dedup"}, "1", false},
};

struct PackRun {
    ProcessResult result;
    Bytes sprite, mask;
    std::string include;
};

PackRun run_case(const PackCase& c, const char* packing) {
    ExampleDir example;
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--asm", "--c", "-p", "P"});
    if (packing != nullptr) {
        args.push_back(packing);
    }
    args.push_back("rainbow.bmp");
    if (c.mode != nullptr) {
        args.push_back(c.mode);
    }
    PackRun run;
    run.result = run_quadrelle(example.dir.path, args);
    run.sprite = read_file(example.dir.file("rainbow.spr"));
    if (c.mask) {
        run.mask = read_file(example.dir.file("rainbow.msk"));
    }
    run.include = read_text(example.dir.file("rainbow.inc"));
    return run;
}

TEST(PackedFiles, WholeFilesUnpackToTheFilesOfARunWithoutPacking) {
    for (const PackCase& c : pack_cases) {
        const PackRun plain = run_case(c, nullptr);
        const PackRun packed = run_case(c, "--zx0");
        ASSERT_EQ(plain.result.status, 0) << c.name << plain.result.out;
        ASSERT_EQ(packed.result.status, 0) << c.name << packed.result.out;
        EXPECT_EQ(unpacked(packed.sprite), plain.sprite) << c.name;
        EXPECT_EQ(unpacked(packed.mask), plain.mask) << c.name;
        std::string lines = packed_line("rainbow.spr", plain.sprite.size(), packed.sprite.size());
        if (c.mask) {
            lines += packed_line("rainbow.msk", plain.mask.size(), packed.mask.size());
        }
        EXPECT_TRUE(packed.result.out.ends_with("Listing written: rainbow.h\n" + lines)) << c.name << packed.result.out;
        EXPECT_EQ(plain.result.out.find("Packed:"), std::string::npos) << c.name;
        // The listings: the packed sizes beside the rest, which stays; the
        // frame table still points into the files unpacked.
        EXPECT_EQ(include_fact(packed.include, "P_PACKED_BYTES"), static_cast<long long>(packed.sprite.size()));
        EXPECT_EQ(include_fact(packed.include, "P_PACKED_MASK"),
                  c.mask ? static_cast<long long>(packed.mask.size()) : -1);
        EXPECT_EQ(include_fact(plain.include, "P_PACKED_BYTES"), -1);
        EXPECT_EQ(include_table(packed.include, "P_FRAME_TABLE"), include_table(plain.include, "P_FRAME_TABLE"));
        EXPECT_TRUE(include_table(packed.include, "P_PACKED_SIZES").empty()) << c.name;
    }
}

TEST(PackedFiles, EachFrameOfTheTablesUnpacksToItsFrame) {
    for (const PackCase& c : pack_cases) {
        const PackRun plain = run_case(c, nullptr);
        const PackRun packed = run_case(c, "--zx0-frames");
        ASSERT_EQ(plain.result.status, 0) << c.name << plain.result.out;
        ASSERT_EQ(packed.result.status, 0) << c.name << packed.result.out;
        const auto frame_bytes = static_cast<std::size_t>(include_fact(plain.include, "P_FRAME_BYTES"));
        const std::vector<std::uint32_t> offsets = include_table(plain.include, "P_FRAME_TABLE");
        ASSERT_FALSE(offsets.empty()) << c.name;
        // The sprite's table and sizes, then the mask's.
        const struct {
            const Bytes& plain_file;
            const Bytes& packed_file;
            const char* table;
            const char* sizes;
        } files[] = {{plain.sprite, packed.sprite, "P_FRAME_TABLE", "P_PACKED_SIZES"},
                     {plain.mask, packed.mask, "P_MASK_TABLE", "P_MASK_SIZES"}};
        for (const auto& file : files) {
            const std::vector<std::uint32_t> starts = include_table(packed.include, file.table);
            const std::vector<std::uint32_t> sizes = include_table(packed.include, file.sizes);
            if (file.plain_file.empty()) {
                EXPECT_TRUE(starts.empty() && sizes.empty()) << c.name << file.table;
                continue;
            }
            ASSERT_EQ(starts.size(), offsets.size()) << c.name << file.table;
            ASSERT_EQ(sizes.size(), offsets.size()) << c.name << file.sizes;
            std::size_t end = 0;
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                ASSERT_LE(starts[i] + sizes[i], file.packed_file.size()) << c.name << i;
                std::vector<std::uint8_t> frame;
                EXPECT_TRUE(zx0_decode(file.packed_file.data() + starts[i], sizes[i], frame)) << c.name << i;
                const auto at = file.plain_file.begin() + offsets[i];
                EXPECT_EQ(frame, Bytes(at, at + static_cast<std::ptrdiff_t>(frame_bytes))) << c.name << i;
                end = std::max<std::size_t>(end, starts[i] + sizes[i]);
            }
            // The streams fill the file: nothing after the last.
            EXPECT_EQ(end, file.packed_file.size()) << c.name << file.table;
        }
        std::string lines = packed_line("rainbow.spr", plain.sprite.size(), packed.sprite.size());
        if (c.mask) {
            lines += packed_line("rainbow.msk", plain.mask.size(), packed.mask.size());
        }
        EXPECT_TRUE(packed.result.out.ends_with(lines)) << c.name << packed.result.out;
        EXPECT_EQ(include_fact(packed.include, "P_PACKED_BYTES"), static_cast<long long>(packed.sprite.size()));
    }
}

// A sprite of its size bytes alone (a MODE of another first character) is
// two bytes; packed, it is the stream of a literal block of those two bytes
// and the end marker.
TEST(PackedFiles, ASpriteOfSizeBytesAlonePacksToAStreamOfTwoBytes) {
    ExampleDir example;
    const ProcessResult r = run_quadrelle(example.dir.path, {"--zx0", "rainbow.bmp", "x"});
    ASSERT_EQ(r.status, 0) << r.out;
    const Bytes packed = read_file(example.dir.file("rainbow.spr"));
    EXPECT_EQ(unpacked(packed), (Bytes{8, 32}));
    EXPECT_EQ(packed.size(), 5u);
    EXPECT_TRUE(r.out.ends_with(packed_line("rainbow.spr", 2, 5))) << r.out;
}

TEST(PackedFiles, APackedScreenUnpacksToTheScreen) {
    TempDir dir;
    // A 256 x 192 picture of bands, so that packing it is quick.
    Bytes rows(256 / 2 * 192);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<std::uint8_t>((i / 128) % 15 * 0x11 + (i % 7 == 0));
    }
    write_file(dir.file("s.bmp"), make_bmp4(256, 192, rows));
    ASSERT_EQ(run_quadrelle(dir.path, {"--screen", "-o", "plain.screen", "s.bmp"}).status, 0);
    const ProcessResult r = run_quadrelle(dir.path, {"--screen", "--zx0", "--asm", "--c", "s.bmp"});
    ASSERT_EQ(r.status, 0) << r.out;
    const Bytes plain = read_file(dir.file("plain.screen"));
    const Bytes packed = read_file(dir.file("s.screen"));
    EXPECT_EQ(unpacked(packed), plain);
    EXPECT_TRUE(r.out.ends_with(packed_line("s.screen", plain.size(), packed.size()))) << r.out;
    EXPECT_EQ(include_fact(read_text(dir.file("s.inc")), "s_PACKED_BYTES"), static_cast<long long>(packed.size()));
    EXPECT_NE(read_text(dir.file("s.h")).find("s_SCREEN[s_PACKED_BYTES] = {"), std::string::npos);
}

TEST(PackedFiles, OptionsThatCannotGoTogether) {
    ExampleDir example;
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--zx0", "--zx0-frames", "rainbow.bmp"},
         "options '--zx0' and '--zx0-frames' cannot go together: a file is packed whole or frame by frame"},
        {{"--screen", "--zx0-frames", "rainbow.bmp"},
         "option '--screen' cannot go with --zx0-frames: a screen has no mask and no frames"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = run_quadrelle(example.dir.path, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quadrelle: " + c.error + "; try 'quadrelle --help'\n");
    }
    EXPECT_EQ(list_tree(example.dir.path), std::vector<std::string>{"rainbow.bmp"});
}

}  // namespace
