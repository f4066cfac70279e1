// A whole screen, --screen: the file's every byte where the screen's address
// rule puts it, the sizes and options it refuses, its listings, and the
// previewer's picture of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "png_fixture.h"
#include "process.h"

namespace {

// A byte holds two pixels, so 256x192, which is 49152 pixels, fills 24576 bytes: four blocks of
// block_bytes.
constexpr std::uint32_t width = 256, height = 192;
constexpr std::size_t block_bytes = 6144;

// The palette index of pixel (x, y): every screen colour, 0 to 14, in a
// pattern that repeats along no line, column, byte or block.
std::uint8_t index_at(std::uint32_t x, std::uint32_t y) {
    // The shift binds looser than the product, so the last term is (x * y) >> 3; it makes
    // neighbouring lines differ by more than a constant step. Pixel (9, 2) gives 63 + 26 + 2 = 91,
    // and 91 % 15 = 1. The remainder must stay below 15, since both bit tables and the PNG's
    // palette have 15 entries.
    return static_cast<std::uint8_t>((x * 7 + y * 13 + (x * y >> 3)) % 15);
}

// The screen byte's bits of each screen colour as the left and as the
// right pixel (colour 0 black to 14 grey, in the palette's order).
constexpr std::uint8_t left_bits[15] = {0x00, 0x42, 0x02, 0x44, 0x04, 0x41, 0x01, 0x46,
                                        0x06, 0x43, 0x03, 0x45, 0x05, 0x47, 0x07};
// Left values use bits 0, 1, 2 and 6 only, right values bits 3, 4, 5 and 7, so the two can be
// joined with | and neither disturbs the other. Colour 1 is 0x42 on the left and 0x90 on the
// right: its low bits move up by three, and bit 6 becomes bit 7.
constexpr std::uint8_t right_bits[15] = {0x00, 0x90, 0x10, 0xA0, 0x20, 0x88, 0x08, 0xB0,
                                         0x30, 0x98, 0x18, 0xA8, 0x28, 0xB8, 0x38};

// The file a screen must be, from the machine's rule: block k (#c000,
// #4000, #e000, #6000 in the file's order) holds pixels 8x + 2k and
// 8x + 2k + 1 of byte column x, and the byte of column x on line y is at
// ((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | x of its block.
Bytes expected_screen() {
    Bytes screen(4 * block_bytes, 0);
    // Remembers each offset written, so that the rule itself is tested along with the program. The
    // loops run 4 * 192 * 32 = 24576 times, as many as there are bytes, so the set reaches the
    // screen's size only if no offset comes twice and none is left out.
    std::set<std::size_t> placed;
    for (std::uint32_t k = 0; k < 4; ++k) {
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < 32; ++x) {
                const std::size_t at = k * block_bytes + (((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | x);
                // The checked at() throws if the rule ever leaves the screen, where [] would write
                // past the end unnoticed.
                screen.at(at) = static_cast<std::uint8_t>(left_bits[index_at(8 * x + 2 * k, y)] |
                                                          right_bits[index_at(8 * x + 2 * k + 1, y)]);
                placed.insert(at);
            }
        }
    }
    EXPECT_EQ(placed.size(), screen.size()) << "the rule puts two bytes in one place";
    return screen;
}

// The picture in three forms that reach the conversion by three paths: a
// 4-bit BMP, a 24-bit BMP (colours, not indices) and an 8-bit PNG.
Bytes packed_rows(std::uint32_t w, std::uint32_t h) {
    // Two pixels go into a byte, so w must be even. The widths used here are multiples of 8, which
    // also makes every row a multiple of four bytes, as BMP rows have to be; there is no padding
    // to add.
    Bytes rows(w / 2 * h);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; x += 2) {
            // The left pixel goes in the high half of the byte, as in a 4-bit BMP: pixels (0, 0)
            // and (1, 0) have indices 0 and 7 and make 0x07.
            rows[y * (w / 2) + x / 2] = static_cast<std::uint8_t>(index_at(x, y) << 4 | index_at(x + 1, y));
        }
    }
    return rows;
}

// The defaults give a whole screen; the tests of refusals and snapshots pass other sizes and still
// get the pattern of index_at from the top left corner.
Bytes bmp4_picture(std::uint32_t w = width, std::uint32_t h = height) { return make_bmp4(w, h, packed_rows(w, h)); }

// Only colours reach the program here, so it has to find each index again from red, green and
// blue. They are taken straight from screen_palette(), which makes every match exact, and alpha is
// 255, opaque, throughout.
Bytes bmp24_picture() {
    const std::array<PaletteColor, 16> palette = screen_palette();
    std::vector<Rgba> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const PaletteColor c = palette[index_at(x, y)];
            pixels.push_back({c.red, c.green, c.blue, 255});
        }
    }
    return make_true_color_bmp({"24-bit"}, width, height, pixels);
}

Bytes png8_picture() {
    const std::array<PaletteColor, 16> palette = screen_palette();
    Bytes plte;
    // Fifteen entries are enough because index_at never gives 15, so no pixel points past the end
    // of PLTE. Entries are in palette order, which keeps the PNG's indices equal to those of the
    // 4-bit BMP.
    for (unsigned i = 0; i < 15; ++i) {
        plte.insert(plte.end(), {palette[i].red, palette[i].green, palette[i].blue});
    }
    Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            rows.push_back(index_at(x, y));
        }
    }
    return make_png(ihdr_data(width, height, 8, png_palette), {{"PLTE", plte}}, unfiltered(rows, width));
}

// Compared letter by letter with the end of the program's report, so any change to the wording,
// the block order or the block size in that report has to be made here too.
const std::string screen_written =
    "File sucsefully written:\n"
    "screen 256x192, blocks #c000,#4000,#e000,#6000, 6144 bytes each, lines in the screen's order\n";

TEST(Screen, EveryByteIsWhereTheScreensAddressRulePutsIt) {
    // One expected screen serves all three pictures: they show the same pixels, so the bytes must
    // not depend on the format they came in.
    const Bytes expected = expected_screen();
    const struct {
        const char* name;
        const char* file;
        Bytes picture;
    } pictures[] = {
        {"4-bit BMP", "title.bmp", bmp4_picture()},
        {"24-bit BMP", "title.bmp", bmp24_picture()},
        {"8-bit PNG", "title.png", png8_picture()},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        // Each picture gets its own directory. Two of them are called title.bmp and all write
        // title.screen, so a shared one could let an earlier run's output pass for a later one's.
        TempDir dir;
        write_file(dir.file(p.file), p.picture);
        const ProcessResult r = run_quadrelle(dir.path, {"--screen", p.file});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(r.out.ends_with("\n" + screen_written)) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{p.file, "title.screen"}));
        const Bytes screen = read_file(dir.file("title.screen"));
        ASSERT_EQ(screen.size(), expected.size());
        for (std::size_t i = 0; i < screen.size(); ++i) {
            // Stops at the first wrong byte instead of reporting thousands, and gives its place in
            // the rule's own terms: byte 9349 is shown as block 1, offset 3205.
            ASSERT_EQ(screen[i], expected[i]) << "block " << i / block_bytes << ", offset " << i % block_bytes;
        }
    }
}

TEST(Screen, OtherSizesAreRefusedWithTheirSizeAndNothingIsWritten) {
    const struct {
        std::uint32_t width, height;
    } sizes[] = {{256, 191}, {256, 193}, {248, 192}, {264, 192}, {192, 256}, {8, 1}};
    for (const auto& size : sizes) {
        const std::string shown = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(shown);
        TempDir dir;
        write_file(dir.file("pic.bmp"), bmp4_picture(size.width, size.height));
        // An older output is put in place first, so that the test can tell a refusal that leaves
        // it alone from one that empties, replaces or deletes it.
        write_file(dir.file("pic.screen"), Bytes{'o', 'l', 'd'});
        const std::string refused = "Sorry! A " + shown + " picture is no screen: a screen is 256x192!\n";
        const ProcessResult r = run_quadrelle(dir.path, {"--screen", "--asm", "pic.bmp"});
        EXPECT_EQ(r.status, 1);
        // The report is a sprite's up to the decoding heading, then the refusal.
        EXPECT_TRUE(r.out.ends_with("BMP Decoding data...\n---------------------------------\n" + refused)) << r.out;
        // With --asm given, an include would show up here if listings were written in spite of the
        // refusal.
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"pic.bmp", "pic.screen"}));
        EXPECT_EQ(read_file(dir.file("pic.screen")), (Bytes{'o', 'l', 'd'}));
        // With -q the report goes and standard output stays empty, but the refusal is still told,
        // on standard error with the program's and the picture's names in front.
        const ProcessResult quiet = run_quadrelle(dir.path, {"-q", "--screen", "pic.bmp"});
        EXPECT_EQ(quiet.status, 1);
        EXPECT_EQ(quiet.out, "");
        EXPECT_EQ(quiet.err, "quadrelle: pic.bmp: " + refused);
    }
}

TEST(Screen, OptionsOfMasksFramesAndLayoutsAreCommandLineErrors) {
    const std::string frames = "cannot go with -f or --frames: a screen has no mask and no frames";
    const std::string see_through = "cannot go with -t or --transparent: a screen has no mask and no frames";
    // Options are tried before and after --screen, in short and long forms, and the message must
    // start with '--screen' either way. A frame of 256x192, the whole picture, is refused as well,
    // and so is MODE with either value, 0 or 1.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--screen", "-t", "0", "pic.bmp"}, see_through},
        {{"--transparent=alpha", "--screen", "pic.bmp"}, see_through},
        {{"--screen", "--interleave", "pic.bmp"}, "cannot go with --interleave: a screen has no mask and no frames"},
        {{"--screen", "-f", "8x8", "pic.bmp"}, frames},
        {{"--frames", "256x192", "--screen", "pic.bmp"}, frames},
        {{"--screen", "--shifts", "2", "pic.bmp"}, "cannot go with --shifts: a screen has no mask and no frames"},
        {{"--screen", "--dedup", "pic.bmp"}, "cannot go with --dedup: a screen has no mask and no frames"},
        {{"--screen", "pic.bmp", "0"}, "takes no MODE: a screen's blocks are in the screen's own line order"},
        {{"--screen", "pic.bmp", "1"}, "takes no MODE: a screen's blocks are in the screen's own line order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        TempDir dir;
        // The picture is a proper 256x192 one, so only the options can be the cause of the error.
        write_file(dir.file("pic.bmp"), bmp4_picture());
        const ProcessResult r = run_quadrelle(dir.path, c.args);
        // Status 2 marks a mistake in the command line; a picture that is refused for its size
        // gives 1.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "quadrelle: option '--screen' " + c.error + "; try 'quadrelle --help'\n");
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pic.bmp"});
    }
}

// The numbers of a C array's lines, "    0x90, 0x9e, ...", up to its "};".
Bytes c_array(const std::string& header, const std::string& head) {
    // A missing head makes start npos, and the search from there gives npos too. Both are tested
    // before any arithmetic on them, and the empty result then differs from the file the caller
    // compares it with.
    const std::size_t start = header.find(head);
    const std::size_t end = header.find("};", start);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    std::istringstream elements(header.substr(start + head.size(), end - start - head.size()));
    Bytes bytes;
    std::string element;
    // Reading by white space leaves the comma on an element, as in "0x90,"; stoul takes the 0x
    // prefix in base 16 and stops at the comma.
    while (elements >> element) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(element, nullptr, 16)));
    }
    return bytes;
}

TEST(Screen, ListingsNameTheBlocksAddressesAndLengthsAndHoldTheFile) {
    TempDir dir;
    write_file(dir.file("title.bmp"), bmp4_picture());
    // The output's name has a '-' and a '.', which labels cannot hold. The '-' becomes '_' in the
    // labels, while the include guard spells both characters by their codes, _2D and _2E.
    const ProcessResult r = run_quadrelle(dir.path, {"--screen", "--asm", "--c", "-o", "gfx-title.bin", "title.bmp"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.ends_with(screen_written + "Listing written: gfx-title.inc\nListing written: gfx-title.h\n"))
        << r.out;
    // The whole include is compared, so the order of the addresses is tested as well: ADDRESS_0 to
    // ADDRESS_3 follow the order of the blocks in the file. Hexadecimal numbers start with a 0 so
    // that an assembler does not take C000h for a name.
    EXPECT_EQ(read_text(dir.file("gfx-title.inc")),
              "; gfx-title.bin, written by quadrelle\n"
              "gfx_title_7bb6c4f7_BLOCK_BYTES: EQU 6144\n"
              "gfx_title_7bb6c4f7_BYTES: EQU 24576\n"
              "gfx_title_7bb6c4f7_ADDRESS_0: EQU 0C000h\n"
              "gfx_title_7bb6c4f7_ADDRESS_1: EQU 04000h\n"
              "gfx_title_7bb6c4f7_ADDRESS_2: EQU 0E000h\n"
              "gfx_title_7bb6c4f7_ADDRESS_3: EQU 06000h\n"
              "gfx_title_7bb6c4f7_SCREEN:\n"
              "    INCBIN \"gfx-title.bin\"\n");
    const std::string header = read_text(dir.file("gfx-title.h"));
    EXPECT_TRUE(
        header.starts_with("/* gfx-title.bin, written by quadrelle */\n"
                           "#ifndef QUADRELLE_gfx_2Dtitle_2Ebin_H\n"
                           "#define QUADRELLE_gfx_2Dtitle_2Ebin_H\n"
                           "\n"
                           "#define gfx_title_7bb6c4f7_BLOCK_BYTES 6144\n"
                           "#define gfx_title_7bb6c4f7_BYTES 24576\n"
                           "#define gfx_title_7bb6c4f7_ADDRESS_0 0xC000\n"
                           "#define gfx_title_7bb6c4f7_ADDRESS_1 0x4000\n"
                           "#define gfx_title_7bb6c4f7_ADDRESS_2 0xE000\n"
                           "#define gfx_title_7bb6c4f7_ADDRESS_3 0x6000\n"
                           "\n"
                           "static const unsigned char gfx_title_7bb6c4f7_SCREEN[gfx_title_7bb6c4f7_BYTES] = {\n"))
        << header.substr(0, 600);
    EXPECT_TRUE(header.ends_with("};\n\n#endif\n"));
    EXPECT_EQ(header.find("FRAME"), std::string::npos) << "a screen has no frame table";
    // The array is turned back into bytes and must equal the binary file, which ties the header to
    // what was really written.
    EXPECT_EQ(c_array(header, "gfx_title_7bb6c4f7_SCREEN[gfx_title_7bb6c4f7_BYTES] = {\n"),
              read_file(dir.file("gfx-title.bin")));
}

TEST(Screen, MessagesAboutItsFileCallItAScreen) {
    // Each case has a proper picture and fails over a name alone: one that leaves no output name,
    // one that cannot stand in an include's string, and one that would make two outputs the same
    // file.
    const struct {
        const char* picture;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"...", {"--screen", "..."}, "Error: no screen name can be formed from: ...\n"},
        {"a\"b.bmp",
         {"--screen", "--asm", "a\"b.bmp"},
         "Error: the screen a\"b.screen has a name the include's strings cannot hold (a '\"', a '\\' or a control "
         "character)!\n"},
        {"title.bmp",
         {"--screen", "--c", "-o", "title.h", "title.bmp"},
         "Error: the screen title.h and the C header title.h are one file, which cannot be written twice!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        TempDir dir;
        write_file(dir.file(c.picture), bmp4_picture());
        const ProcessResult r = run_quadrelle(dir.path, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.ends_with("\n" + c.message)) << r.out;
        // Only the picture may be left: the names are to be refused before the screen or a listing
        // is written.
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{c.picture});
    }
}

// Shared by the previewer's tests of refusals, for screens and for snapshots. The text in err is
// all of standard error, not a part of it, and standard output is expected to be empty.
struct PreviewCase {
    std::vector<std::string> args;
    int status;
    std::string err;
};

TEST(ScreenPreview, ShowsThePictureTheScreenWasMadeFrom) {
    TempDir dir;
    write_file(dir.file("title.bmp"), bmp4_picture());
    // The screen comes from the converter itself, so this is a round trip: a fault in either
    // program's address rule shows as wrong pixels, unless both had the same one, which the byte
    // test above would catch.
    ASSERT_EQ(run_quadrelle(dir.path, {"-q", "--screen", "title.bmp"}).status, 0);
    for (const unsigned scale : {1u, 2u}) {
        SCOPED_TRACE(scale);
        const ProcessResult r = run_quadrelle(dir.path, {"--screen", "-s", std::to_string(scale), "title.screen"}, "",
                                              "", QUADRELLE_PREVIEW_EXE);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "quadrelle-preview: wrote title-preview.bmp, " + std::to_string(256 * scale) + " x " +
                             std::to_string(192 * scale) + " pixels\n");
        const Bytes view = read_file(dir.file("title-preview.bmp"));
        ASSERT_EQ(get_u32(view, bmp_field::width), 256 * scale);
        ASSERT_EQ(get_u32(view, bmp_field::height), 192 * scale);
        const std::array<PaletteColor, 16> palette = screen_palette();
        for (std::uint32_t y = 0; y < 192 * scale; ++y) {
            for (std::uint32_t x = 0; x < 256 * scale; ++x) {
                const PaletteColor shown = bmp4_pixel(view, x, y);
                // Whole division maps each square of scale x scale pixels to one drawn pixel: at
                // scale 2, pixel (101, 7) must show (50, 3). Colours are compared, not indices, so
                // the order of the view's palette does not matter.
                const PaletteColor drawn = palette[index_at(x / scale, y / scale)];
                ASSERT_TRUE(shown.red == drawn.red && shown.green == drawn.green && shown.blue == drawn.blue)
                    << x << "," << y;
            }
        }
    }
}

TEST(ScreenPreview, RefusesWhatIsNoScreenAndOptionsAScreenHasNot) {
    TempDir dir;
    // One byte too few, then two bytes too many, then the right size. The last is all zeros, which
    // is a valid black screen, so the cases that use it can only fail over their options.
    write_file(dir.file("short.screen"), Bytes(4 * block_bytes - 1, 0));
    write_file(dir.file("sprite.spr"), Bytes(2 + 4 * block_bytes, 0));
    write_file(dir.file("title.screen"), Bytes(4 * block_bytes, 0));
    const std::string misfit = ": it has one size and one order, and no mask\nTry 'quadrelle-preview --help'.\n";
    // When several options do not fit, the message names one: with --shifts and --columns both
    // given it is --columns, though it comes second on the command line. A change in the order of
    // the checks would show here.
    const PreviewCase cases[] = {
        {{"--screen", "short.screen"},
         1,
         "quadrelle-preview: short.screen: is 24575 bytes, not the 24576 of a screen (quadrelle --screen)\n"},
        {{"sprite.spr", "--screen"},
         1,
         "quadrelle-preview: sprite.spr: is 24578 bytes, not the 24576 of a screen (quadrelle --screen)\n"},
        {{"--screen", "-m", "1", "title.screen"},
         2,
         "quadrelle-preview: a whole screen (--screen) takes no -m" + misfit},
        {{"--screen", "-f", "8x8", "title.screen"},
         2,
         "quadrelle-preview: a whole screen (--screen) takes no -f" + misfit},
        {{"--screen", "--shifts", "4", "title.screen"},
         2,
         "quadrelle-preview: a whole screen (--screen) takes no --shifts" + misfit},
        {{"--screen", "--shifts", "4", "--columns", "2", "title.screen"},
         2,
         "quadrelle-preview: a whole screen (--screen) takes no --columns" + misfit},
        {{"--screen", "--mask", "title.screen", "title.screen"},
         2,
         "quadrelle-preview: a whole screen (--screen) takes no --mask" + misfit},
        {{"--screen", "--interleave", "title.screen"},
         2,
         "quadrelle-preview: a whole screen (--screen) takes no --interleave" + misfit},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ProcessResult r = run_quadrelle(dir.path, c.args, "", "", QUADRELLE_PREVIEW_EXE);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        // All cases share one directory, so a preview written by any of them would also be seen by
        // those that follow.
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"short.screen", "sprite.spr", "title.screen"}));
    }
}

// A snapshot (-o NAME.szx) of the Pentagon 1024 SL, read back block by
// block as the SZX format has them: a header, then a 4-byte id and a
// 32-bit length, low byte first, before each block's bytes.
struct SzxBlock {
    std::string id;
    Bytes data;
};

std::vector<SzxBlock> szx_blocks(const Bytes& file) {
    std::vector<SzxBlock> blocks;
    // The first 8 bytes are the file's header, which the caller checks. The register block's 37
    // bytes then put the next block at 8 + 8 + 37 = 53.
    std::size_t at = 8;
    while (at + 8 <= file.size()) {
        const std::uint32_t length = get_u32(file, at + 4);
        // Tested before the bytes are copied, because a wrong length would take the iterators past
        // the end of the file. The failure is recorded without ending the test, and the blocks
        // read so far are returned.
        if (at + 8 + length > file.size()) {
            ADD_FAILURE() << "block at " << at << " runs past the file's end";
            break;
        }
        blocks.push_back({std::string(file.begin() + at, file.begin() + at + 4),
                          Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)});
        at += 8 + length;
    }
    // Catches one to seven stray bytes too, which are too few for a block's id and length and end
    // the loop quietly.
    EXPECT_EQ(at, file.size()) << "bytes after the last block";
    return blocks;
}

// Pages 4 and 5 as the machine must hold the picture of index_at, w x h at
// the top left and black elsewhere: page 4 holds the #c000 block at 0 and
// the #e000 block at #2000, page 5 the #4000 block at 0 and the #6000 block
// at #2000; block k of #c000, #4000, #e000, #6000 holds pixels 8x + 2k and
// 8x + 2k + 1, each line where the address rule puts it.
std::map<int, Bytes> expected_pages(std::uint32_t w, std::uint32_t h) {
    // A page is 16384 bytes and holds two blocks of 6144, so 2048 bytes after each block belong to
    // no pixel. They stay 0 and are compared like the rest.
    std::map<int, Bytes> pages{{4, Bytes(16384, 0)}, {5, Bytes(16384, 0)}};
    const struct {
        int page;
        std::size_t offset;
    } blocks[4] = {{4, 0}, {5, 0}, {4, 0x2000}, {5, 0x2000}};
    const auto bits = [&](const std::uint8_t* table, std::uint32_t x, std::uint32_t y) {
        // The limits are tested for each pixel, not for each byte, and outside them the bits are
        // 0, which is black in both tables.
        return x < w && y < h ? table[index_at(x, y)] : 0;
    };
    for (std::uint32_t k = 0; k < 4; ++k) {
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < 32; ++x) {
                const std::size_t at = ((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | x;
                pages[blocks[k].page].at(blocks[k].offset + at) = static_cast<std::uint8_t>(
                    bits(left_bits, 8 * x + 2 * k, y) | bits(right_bits, 8 * x + 2 * k + 1, y));
            }
        }
    }
    return pages;
}

TEST(Snapshot, HoldsThePentagon1024ItsPortsAProgramThatHaltsAndThePictureWhereTheScreensRulePutsIt) {
    TempDir dir;
    write_file(dir.file("title.bmp"), bmp4_picture());
    write_file(dir.file("small.bmp"), bmp4_picture(72, 100));
    ASSERT_EQ(run_quadrelle(dir.path, {"-q", "--screen", "title.bmp"}).status, 0);
    ASSERT_EQ(run_quadrelle(dir.path, {"-q", "small.bmp"}).status, 0);
    const struct {
        std::vector<std::string> args;
        std::uint32_t width, height;
    } cases[] = {
        {{"--screen", "-o", "shown.szx", "title.screen"}, 256, 192},
        {{"-o", "shown.SZX", "small.spr"}, 72, 100},  // across the first third's end, in any case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Every case must keep the output's name second from the end and the input last, since the
        // name is taken by its place.
        const std::string output = c.args[c.args.size() - 2];
        const ProcessResult r = run_quadrelle(dir.path, c.args, "", "", QUADRELLE_PREVIEW_EXE);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "quadrelle-preview: wrote " + output + ", a Pentagon 1024 SL snapshot with " +
                             std::to_string(c.width) + " x " + std::to_string(c.height) +
                             " pixels at the screen's top left\n");
        const Bytes file = read_file(dir.file(output));
        // "ZXST", version 1.4, machine 14: the Pentagon 1024; no flags.
        ASSERT_GE(file.size(), 8u);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'Z', 'X', 'S', 'T', 1, 4, 14, 0}));
        const std::vector<SzxBlock> blocks = szx_blocks(file);
        ASSERT_EQ(blocks.size(), 5u);
        EXPECT_EQ(blocks[0].id, "Z80R");
        ASSERT_EQ(blocks[0].data.size(), 37u);
        const Bytes& z80 = blocks[0].data;
        // Puts a 16-bit register together from two bytes, the low one first.
        const auto word = [&](std::size_t at) { return z80[at] | z80[at + 1] << 8; };
        // A push lowers SP before it stores, so a stack that starts at #C000 grows down into page
        // 2 and cannot touch the picture in page 4 above it.
        EXPECT_EQ(word(20), 0xC000) << "SP";
        EXPECT_EQ(word(22), 0x8000) << "PC";
        EXPECT_EQ(z80[26], 0) << "IFF1";
        EXPECT_EQ(z80[27], 0) << "IFF2";
        EXPECT_EQ(z80[28], 1) << "IM";
        EXPECT_EQ(z80[34] & 2, 0) << "not halted yet: the program halts";
        // The border magenta, #7FFD: page 4 at #c000, the first screen; #EFF7:
        // the 16-colour mode on, the Pentagon 1024's paging.
        EXPECT_EQ(blocks[1].id, "SPCR");
        // The low three bits of 0x14 are 4, the page at #c000, and its bit 3, which chooses the
        // screen, is clear.
        EXPECT_EQ(blocks[1].data, (Bytes{3, 0x14, 0x01, 3, 0, 0, 0, 0}));
        std::map<int, Bytes> pages;
        for (std::size_t i = 2; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].id, "RAMP");
            ASSERT_EQ(blocks[i].data.size(), 3u + 16384u);
            EXPECT_EQ(blocks[i].data[0] | blocks[i].data[1] << 8, 0) << "flags: not compressed";
            // Looked up with count before the assignment below, which would replace an earlier
            // page of the same number without a trace.
            EXPECT_EQ(pages.count(blocks[i].data[2]), 0u) << "a page twice";
            pages[blocks[i].data[2]] = Bytes(blocks[i].data.begin() + 3, blocks[i].data.end());
        }
        ASSERT_EQ(pages.size(), 3u);
        // Page 2, at #8000: loop: DI / HALT / JR loop, then nothing.
        Bytes program(16384, 0);
        // The jump counts from the address after it: 0xFC is -4, and #8004 - 4 = #8000, the DI
        // again. The temporary Bytes lives to the end of the statement, so its iterator holds for
        // the whole copy.
        std::copy_n(Bytes{0xF3, 0x76, 0x18, 0xFC}.begin(), 4, program.begin());
        EXPECT_EQ(pages[2], program);
        const std::map<int, Bytes> expected = expected_pages(c.width, c.height);
        for (const int page : {4, 5}) {
            for (std::size_t i = 0; i < 16384; ++i) {
                ASSERT_EQ(pages[page][i], expected.at(page)[i]) << "page " << page << ", byte " << i;
            }
        }
    }
}

TEST(Snapshot, APictureLargerThanTheScreenIsRefusedAndNothingIsWritten) {
    TempDir dir;
    write_file(dir.file("wide.bmp"), bmp4_picture(72, 40));
    write_file(dir.file("tall.bmp"), bmp4_picture(8, 193));
    ASSERT_EQ(run_quadrelle(dir.path, {"-q", "wide.bmp"}).status, 0);
    ASSERT_EQ(run_quadrelle(dir.path, {"-q", "tall.bmp"}).status, 0);
    // The 72x40 picture cut into 8x8 frames gives 9 * 5 = 45 of them, used by the last case below.
    ASSERT_EQ(run_quadrelle(dir.path, {"-q", "-f", "8x8", "-o", "frames.spr", "wide.bmp"}).status, 0);
    const std::string fits = " screen a snapshot shows (a smaller -s, or other --columns, may fit)\n";
    // Each case breaks one limit only. At scale 4 the 72x40 picture is 288x160, too wide; 8x193 is
    // one line too tall; 33 columns of 8 pixels are 264 wide, and 45 frames then need two rows, 16
    // pixels high.
    const PreviewCase cases[] = {
        {{"-s", "4", "-o", "w.szx", "wide.spr"},
         1,
         "quadrelle-preview: wide.spr: the picture would be 288 x 160 pixels, larger than the 256 x 192" + fits},
        {{"-o", "t.szx", "tall.spr"},
         1,
         "quadrelle-preview: tall.spr: the picture would be 8 x 193 pixels, larger than the 256 x 192" + fits},
        {{"-f", "8x8", "--columns", "33", "-o", "w.Szx", "frames.spr"},
         1,
         "quadrelle-preview: frames.spr: the picture would be 264 x 16 pixels, larger than the 256 x 192" + fits},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 2]);
        const ProcessResult r = run_quadrelle(dir.path, c.args, "", "", QUADRELLE_PREVIEW_EXE);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        // The inputs alone remain: no snapshot under any of the three names, and no preview in its
        // place.
        EXPECT_EQ(list_tree(dir.path),
                  (std::vector<std::string>{"frames.spr", "tall.bmp", "tall.spr", "wide.bmp", "wide.spr"}));
    }
}

}  // namespace
