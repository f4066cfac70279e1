// The paths a run writes, checked before any file is: two that name one
// file, one that names the picture, and names an include cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "output_paths.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

// Every entry of the folder: a file's bytes, or where a link points.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    // Keyed by name in a sorted map, so two snapshots compare equal whatever order the directory
    // iterator gives the entries in. A mismatch means a name came or went, or its bytes or link
    // target changed.
    std::map<std::string, std::string> entries;
    // The iterator does not go into subfolders, so a change inside a real folder would not show
    // here.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Links are tested first because is_regular_file() follows them: a link to a file would
        // otherwise be read as that file. The link "gfx" to "." becomes "-> .".
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            // Hard links are plain files here, so two names of one file both hold its bytes, and a
            // write through either changes both entries.
            entries[name] = read_text(entry.path().string());
        } else {
            entries[name] = "(folder)";
        }
    }
    return entries;
}

// Follows the two named outputs in a message and brings its line end, as in "Error: the sprite
// out.msk and the mask out.msk are one file, ...".
const std::string same_file_text = " are one file, which cannot be written twice!\n";

// Each case runs twice in one folder, plain and then with -q. Both runs must end with status 1 and
// the same message, and leave each entry of the folder as it was.
TEST(OutputPaths, TwoPathsOfOneFileWriteNothing) {
    const struct {
        // The picture must come last, since the quiet check takes its name from args.back().
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> links;  // hard links made first: name, of
        // Directory links: name, then the target text stored in the link. With {"gfx", "."},
        // gfx/hero.inc is hero.inc of the example folder itself, so two different path texts reach
        // one file.
        std::vector<std::pair<std::string, std::string>> symlinks;
        std::string message;
    } cases[] = {
        {{"-t", "0", "-o", "out.msk", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite out.msk and the mask out.msk" + same_file_text},
        {{"-o", "out.inc", "--asm", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite out.inc and the include out.inc" + same_file_text},
        {{"-o", "out.h", "--c", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite out.h and the C header out.h" + same_file_text},
        // Names that differ only in case are one file on a case-blind
        // disk (FAT, exFAT), and a set of them copied onto one loses a
        // file: refused on every system.
        {{"-t", "0", "-o", "OUT.MSK", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite OUT.MSK and the mask OUT.msk" + same_file_text},
        {{"--asm", "-o", "Y.INC", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite Y.INC and the include Y.inc" + same_file_text},
        {{"--c", "-o", "Z.H", "rainbow.bmp"}, {}, {}, "Error: the sprite Z.H and the C header Z.h" + same_file_text},
        {{"-t", "0", "--asm", "-o", "gfx/X.Msk", "rainbow.bmp"},
         {},
         {{"gfx", "."}},
         "Error: the sprite gfx/X.Msk and the mask gfx/X.msk" + same_file_text},
        {{"-o", "Rainbow.BMP", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite Rainbow.BMP is the picture rainbow.bmp itself, which is not written over!\n"},
        // The include's INCBIN would name the C header.
        {{"-t", "0", "--asm", "--c", "-o", "out.h", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite out.h and the C header out.h" + same_file_text},
        // The include's INCBIN would name the C header.
        {{"-t", "0", "--asm", "--c", "-o", "out.h", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite out.h and the C header out.h" + same_file_text},
        {{"-o", "r.bmp", "r.bmp"},
         {{"r.bmp", "rainbow.bmp"}},
         {},
         "Error: the sprite r.bmp is the picture r.bmp itself, which is not written over!\n"},
        {{"-o", "./rainbow.bmp", "rainbow.bmp"},
         {},
         {},
         "Error: the sprite ./rainbow.bmp is the picture rainbow.bmp itself, which is not written over!\n"},
        {{"-o", "gfx/rainbow.bmp", "rainbow.bmp"},
         {},
         {{"gfx", "."}},
         "Error: the sprite gfx/rainbow.bmp is the picture rainbow.bmp itself, which is not written over!\n"},
        {{"-o", "copy.bmp", "rainbow.bmp"},
         {{"copy.bmp", "rainbow.bmp"}},
         {},
         "Error: the sprite copy.bmp is the picture rainbow.bmp itself, which is not written over!\n"},
        {{"-t", "0", "hero.msk"},
         {{"hero.msk", "rainbow.bmp"}},
         {},
         "Error: the mask hero.msk is the picture hero.msk itself, which is not written over!\n"},
        {{"--c", "hero.h"},
         {{"hero.h", "rainbow.bmp"}},
         {},
         "Error: the C header hero.h is the picture hero.h itself, which is not written over!\n"},
        {{"-t", "0", "--asm", "-o", "gfx/hero.spr", "rainbow.bmp"},
         {{"hero.inc", "rainbow.bmp"}},
         {{"gfx", "."}},
         "Error: the include gfx/hero.inc is the picture rainbow.bmp itself, which is not written over!\n"},
        // Old files linked to each other: writing one would end the other.
        {{"-t", "0", "-o", "old.spr", "rainbow.bmp"},
         {{"old.spr", "old.h"}, {"old.msk", "old.h"}},
         {},
         "Error: the sprite old.spr and the mask old.msk" + same_file_text},
        {{"-t", "0", "--c", "-o", "old.spr", "rainbow.bmp"},
         {{"old.spr", "old.h"}},
         {},
         "Error: the sprite old.spr and the C header old.h" + same_file_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExampleDir example;
        // Written before the links, because the cases with old.spr and old.msk link to it and a
        // hard link needs an existing target.
        write_file(example.dir.file("old.h"), Bytes{'o', 'l', 'd'});
        for (const auto& [name, of] : c.links) {
            // The existing file comes first and the new name second, the reverse of the pair's
            // order. Both paths are inside the example's folder.
            fs::create_hard_link(example.dir.file(of), example.dir.file(name));
        }
        for (const auto& [name, of] : c.symlinks) {
            // The target goes in as it stands, without dir.file(): a relative link is resolved
            // from the folder that holds it, so "." leads back to the example folder.
            fs::create_directory_symlink(of, example.dir.file(name));
        }
        // Taken after the links are made, so that they count as part of the state that must
        // survive.
        const std::map<std::string, std::string> before = snapshot(example.dir.path);
        const ProcessResult r = run_quadrelle(example.dir.path, c.args);
        EXPECT_EQ(r.status, 1);
        // Matching the end of the output shows that the message comes straight after the ruled
        // line and that no report line follows it.
        EXPECT_TRUE(r.out.ends_with("---------------------------------\n" + c.message)) << r.out;
        EXPECT_EQ(snapshot(example.dir.path), before);

        std::vector<std::string> quiet_args = c.args;
        // Goes to the front because options stand before FILE. The folder can be used again, as
        // the check above showed that the first run changed nothing.
        quiet_args.insert(quiet_args.begin(), "-q");
        const ProcessResult quiet = run_quadrelle(example.dir.path, quiet_args);
        EXPECT_EQ(quiet.status, 1);
        EXPECT_EQ(quiet.out, "");
        // The quiet form puts "quadrelle: " and the picture's name before the same message, which
        // already ends its line.
        EXPECT_EQ(quiet.err, "quadrelle: " + c.args.back() + ": " + c.message);
        EXPECT_EQ(snapshot(example.dir.path), before);
    }
}

// Calls check_output_paths() directly, without a process or a disk file, so both path styles are
// tested on any system.
TEST(OutputPaths, PathsThatDifferOnlyInCaseAreOneFileInEveryPathStyle) {
    // Neither file is there yet, so only the texts can tell.
    const struct {
        // An empty mask stands for a run that writes none, as in the case where the sprite clashes
        // with the input.
        std::string input, sprite, mask;
        PathClash clash;
    } cases[] = {
        {"in.bmp", "gfx/OUT.MSK", "gfx/OUT.msk", PathClash::same_file},
        {"in.bmp", "gfx/a.spr", "GFX/A.SPR", PathClash::same_file},
        {"GFX/out.msk", "gfx/OUT.MSK", "", PathClash::input},
        {"in.bmp", "gfx/out.spr", "gfx/out.msk", PathClash::none},
        // Only ASCII letters are folded: '@' and '`' stand beside 'A' and
        // 'z' in ASCII, and the bytes of longer UTF-8 sequences are no letters.
        {"in.bmp", "@.spr", "`.spr", PathClash::none},
        {"in.bmp", "[.spr", "{.spr", PathClash::none},
        {"in.bmp", "\xC3\x89.spr", "\xC3\xA9.spr", PathClash::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite + " " + c.mask);
        SpriteOutput output;
        output.sprite = c.sprite;
        output.mask = c.mask;
        // The expected clash is the same for both styles: folding the case of ASCII letters does
        // not depend on the style.
        for (const PathStyle style : {PathStyle::posix, PathStyle::windows}) {
            const OutputPathCheck check = check_output_paths(c.input, output, style);
            EXPECT_EQ(check.clash, c.clash);
            // The two names are compared only when there is a clash. For input GFX/out.msk and
            // sprite gfx/OUT.MSK, path is the sprite and other is the input, each spelled as it
            // was given.
            if (c.clash != PathClash::none) {
                EXPECT_EQ(check.path, c.sprite);
                EXPECT_EQ(check.other, c.clash == PathClash::input ? c.input : c.mask);
            }
        }
    }
}

// The refusal must not depend on how the sprite got its name: derived from the picture, given by
// -o, or derived with a MODE after the picture.
TEST(OutputPaths, APictureNamedLikeItsSpriteIsRefusedAsWithO) {
    // "hero.spr" gives the sprite "hero.spr": the picture, its only copy,
    // is not written over, whether the name comes from -o or from it.
    const std::string message =
        "Error: the sprite hero.spr is the picture hero.spr itself, which is not written over!\n";
    // The first element spells out its type, which gives the braced list its element type; the
    // other elements can then be bare braces.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-t", "0", "--asm", "hero.spr"},
                                                 {"-o", "hero.spr", "hero.spr"},
                                                 {"hero.spr", "1"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        ExampleDir example;
        // The bytes are still the example bitmap; only the name changes. After this the folder has
        // no rainbow.bmp, so hero.spr is the single copy at stake.
        fs::rename(example.dir.file("rainbow.bmp"), example.dir.file("hero.spr"));
        const std::map<std::string, std::string> before = snapshot(example.dir.path);
        const ProcessResult r = run_quadrelle(example.dir.path, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.ends_with("---------------------------------\n" + message)) << r.out;
        EXPECT_EQ(snapshot(example.dir.path), before);
    }
}

TEST(OutputPaths, ANameTheIncludeCannotHoldWritesNothing) {
    const std::string tail = " has a name the include's strings cannot hold (a '\"', a '\\' or a control character)!\n";
    const struct {
        std::string sprite;
        // The name as the message prints it: a control character becomes \x and two upper-case hex
        // digits, so a line end is \x0A and the message stays on one line. Quotes and backslashes
        // are printed unchanged.
        std::string shown;
    } cases[] = {
        {"q\"uote.spr", "q\"uote.spr"},
        {"\".spr", "\".spr"},
        {"x\\\"y.spr", "x\\\"y.spr"},
        {"back\\slash.spr", "back\\slash.spr"},
        {"line\nend.spr", "line\\x0Aend.spr"},
        {"tab\t.spr", "tab\\x09.spr"},
        {"del\x7f.spr", "del\\x7F.spr"},
        {"Makefile\"\n    DB 201,201,201\n;", "Makefile\"\\x0A    DB 201,201,201\\x0A;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // With a mask and a C header asked for as well, the message still names the sprite, and
        // none of the other files is written either.
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"--asm"}, {"-t", "0", "--asm", "--c"}}) {
            ExampleDir example;
            std::vector<std::string> args = options;
            args.insert(args.end(), {"-o", c.sprite, "rainbow.bmp"});
            const ProcessResult r = run_quadrelle(example.dir.path, args);
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.out.ends_with("---------------------------------\nError: the sprite " + c.shown + tail))
                << r.out;
            EXPECT_EQ(list_tree(example.dir.path), std::vector<std::string>{"rainbow.bmp"});
        }
    }
}

// The same kinds of character that --asm refuses pass with --c alone. The name goes into a block
// comment as it is, line end included, and the header's file name keeps it too, with .h in place
// of .spr.
TEST(OutputPaths, TheCHeaderHoldsAnyNameInItsComment) {
    ExampleDir example;
    const ProcessResult r = run_quadrelle(example.dir.path, {"-q", "--c", "-o", "q\"uo\\te\n.spr", "rainbow.bmp"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        read_text(example.dir.file("q\"uo\\te\n.h")).starts_with("/* q\"uo\\te\n.spr, written by quadrelle */\n"));
}

// Status 2 and an empty standard output set this apart from the refused output paths, which give
// status 1 after the run has begun its report.
TEST(OutputPaths, AnIncbinFolderTheIncludeCannotHoldIsACommandLineError) {
    // One folder for each rule in the message: empty, a quote, a backslash, and control characters
    // from both ends of ASCII, line end (0x0A) and DEL (0x7F).
    for (const std::string folder : {"", "a\"b", "a\\b", "gfx\n", "\x7f"}) {
        SCOPED_TRACE(folder);
        ExampleDir example;
        const ProcessResult r = run_quadrelle(example.dir.path, {"--asm", "--incbin-dir", folder, "rainbow.bmp"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The text does not repeat the folder, so one expected string serves all the cases.
        EXPECT_EQ(r.err,
                  "quadrelle: the folder after --incbin-dir must be a path that is not empty and has no '\"', "
                  "'\\' or control character; try 'quadrelle --help'\n");
        EXPECT_EQ(list_tree(example.dir.path), std::vector<std::string>{"rainbow.bmp"});
    }
}

}  // namespace
