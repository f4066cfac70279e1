// The program as its users run it: a process on real files in a folder of
// its own, judged by what it prints, its exit status and the files it leaves.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "bitmap_fixture.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// The tests match this prefix plus the sprite name with ends_with, so the message must be the last
// thing printed, with not even a newline after it.
const std::string write_error = "Error writing file: ";

TEST(Process, ConvertsTheExampleInBothLayouts) {
    const struct {
        std::vector<std::string> mode;
        // Running without a mode and running with "0" share one expected file, which pins 0 as the
        // default layout.
        const char* expected;
    } cases[] = {{{}, "examples/expected/rainbow-mode0.spr"},
                 {{"0"}, "examples/expected/rainbow-mode0.spr"},
                 {{"1"}, "examples/expected/rainbow-mode1.spr"}};
    for (const auto& c : cases) {
        // Each case gets a folder of its own, so a sprite left by the previous case cannot pass
        // for the output of this one.
        ExampleDir example;
        std::vector<std::string> args{"rainbow.bmp"};
        args.insert(args.end(), c.mode.begin(), c.mode.end());
        const ProcessResult r = run_quadrelle(example.dir.path, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(read_file(example.dir.file("rainbow.spr")), read_file(source_path(c.expected))) << c.expected;
        // The whole folder is compared, not just the sprite, so a stray working file left behind
        // fails the test too.
        EXPECT_EQ(list_tree(example.dir.path), (std::vector<std::string>{"rainbow.bmp", "rainbow.spr"}));
    }
}

TEST(Process, TheExamplePictureIsTheOneItsGeneratorWrites) {
    TempDir dir;
    // std::system hands the line to a shell, hence the quoting of both paths. A generator that
    // fails stops the test here, before its missing output is compared.
    ASSERT_EQ(std::system((shell_quote(MAKE_EXAMPLE_EXE) + " " + shell_quote(dir.file("made.bmp"))).c_str()), 0);
    EXPECT_EQ(read_file(dir.file("made.bmp")), read_file(source_path("examples/rainbow.bmp")));
}

TEST(Process, ThePaletteFilesAreTheOnesTheirGeneratorWrites) {
    TempDir dir;
    ASSERT_EQ(std::system((shell_quote(MAKE_PALETTES_EXE) + " " + shell_quote(dir.path)).c_str()), 0);
    for (const char* name : {"screen.gpl", "screen.pal", "screen.bmp"}) {
        EXPECT_EQ(read_file(dir.file(name)), read_file(source_path(std::string("palettes/") + name))) << name;
    }
}

TEST(Process, ThePaletteSwatchConvertsToEveryScreenColourInOrder) {
    TempDir dir;
    std::filesystem::copy_file(source_path("palettes/screen.bmp"), dir.file("screen.bmp"));
    const ProcessResult r = run_quadrelle(dir.path, {"screen.bmp", "1"});
    ASSERT_EQ(r.status, 0) << r.out;
    const char* const names[] = {"black",        "red",       "red dark",  "green",       "green dark",
                                 "blue",         "blue dark", "yellow",    "yellow dark", "magenta",
                                 "magenta dark", "cyan",      "cyan dark", "white",       "grey"};
    // The position carries over from one name to the next, so the messages must appear in the
    // order of the list, though other text may stand between them.
    std::size_t at = 0;
    for (const char* name : names) {
        // The newline closes the name: without it "red" would also match the line for "red dark".
        // Starting again at the previous match is enough, because neighbouring names differ and
        // that match cannot be found twice. The spelling "modifyed" is what the program prints, so
        // it has to stay the same here.
        at = r.out.find(std::string("modifyed to ") + name + "\n", at);
        ASSERT_NE(at, std::string::npos) << name;
    }
}

TEST(Process, ExampleReportMatchesTheGoldenText) {
    ExampleDir example;
    const ProcessResult r = run_quadrelle(example.dir.path, {"rainbow.bmp"});
    EXPECT_EQ(r.out, read_text(source_path("examples/expected/report.txt")));
}

TEST(Process, BitmapsSavedByImageMagickConvert) {
    // The same picture as the example, saved by ImageMagick with a 40-byte
    // (BMP3) and a 124-byte (BMP v5) info header, its palette reordered.
    for (const char* name : {"imagemagick-bmp3.bmp", "imagemagick-bmp-v5.bmp"}) {
        for (const char* mode : {"0", "1"}) {
            TempDir dir;
            fs::copy_file(source_path(std::string("tests/data/") + name), dir.file("pic.bmp"));
            // The expected sprites are those of the original example although the palette order
            // differs, so the result must depend on the colours the palette holds and not on the
            // index numbers of the pixels.
            const ProcessResult r = run_quadrelle(dir.path, {"pic.bmp", mode});
            EXPECT_EQ(r.status, 0) << name << r.out;
            EXPECT_EQ(read_file(dir.file("pic.spr")),
                      read_file(source_path(std::string("examples/expected/rainbow-mode") + mode + ".spr")))
                << name << " mode " << mode;
        }
    }
}

TEST(Process, StatusTellsWhetherASpriteWasWritten) {
    TempDir dir;
    // A run without arguments ends with 0 although it writes nothing, unlike a picture that is
    // missing or is no bitmap.
    EXPECT_EQ(run_quadrelle(dir.path, {}).status, 0);
    EXPECT_EQ(run_quadrelle(dir.path, {"missing.bmp"}).status, 1);
    write_file(dir.file("text.bmp"), Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(run_quadrelle(dir.path, {"text.bmp"}).status, 1);
    // One listing after the three runs covers them all: none may leave a sprite or an empty file.
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"text.bmp"});
}

TEST(Process, ANamedPipeOrADeviceIsNotOpenedButRefused) {
    // Opening a pipe that no one writes to would wait for ever.
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe.bmp").c_str(), 0600), 0);
    for (const char* path : {"pipe.bmp", "/dev/zero"}) {
        // If the program did block on the pipe, or read the endless zeros of the device, timeout
        // would end it after ten seconds and report 124, so a hang shows up as a wrong status
        // rather than a stuck test run.
        const ProcessResult r = run_quadrelle(dir.path, {path}, "", "timeout 10");
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_TRUE(r.out.ends_with(std::string("Error opening file: ") + path)) << r.out;
    }
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"pipe.bmp"});
}

TEST(Process, SpriteLandsBesideTheInputWhateverThePathHolds) {
    const struct {
        const char* input;   // where the picture is, below the temporary folder
        const char* run_in;  // where the program runs, below it
        const char* path;    // the path it is given
        // Dots in folder names play no part. In the file name, leading dots are skipped and the
        // rest is cut at its next dot: ".my.sun.bmp" becomes "my.sun.bmp" and then "my", "..sun"
        // becomes "sun", and "sun." loses only its dot.
        const char* sprite;  // where the sprite must land, below it
    } cases[] = {
        {"pics.old/sun.bmp", "", "pics.old/sun.bmp", "pics.old/sun.spr"},
        {"a.b/c.d/sun.bmp", "a.b/c.d", "../../a.b/./c.d/sun.bmp", "a.b/c.d/sun.spr"},
        {"up/sun.bmp", "work", "../up/sun.bmp", "up/sun.spr"},
        {"sub/sun.", "", "sub/sun.", "sub/sun.spr"},
        {"sub/.my.sun.bmp", "sub", "./.my.sun.bmp", "sub/my.spr"},
        {"sub/..sun", "", "sub/..sun", "sub/sun.spr"},
        {"x.y/..z", "x.y", "../x.y/..z", "x.y/z.spr"},
    };
    for (const auto& c : cases) {
        TempDir root;
        // create_directories accepts a folder that already exists, so these three calls may
        // overlap, as they do when the picture lies in the folder the program runs in.
        fs::create_directories(root.file("work"));
        fs::create_directories(fs::path(root.file(c.input)).parent_path());
        fs::create_directories(root.file(c.run_in));
        fs::copy_file(source_path("examples/rainbow.bmp"), root.file(c.input));
        // Taken before the run, so that the sprite is the only difference allowed afterwards. The
        // new name is appended and then sorted into place, because list_tree returns its names in
        // order.
        std::vector<std::string> expected = list_tree(root.path);
        expected.push_back(c.sprite);
        std::sort(expected.begin(), expected.end());

        const ProcessResult r = run_quadrelle(root.file(c.run_in), {c.path});
        EXPECT_EQ(r.status, 0) << c.path << "\n" << r.out;
        EXPECT_EQ(list_tree(root.path), expected) << c.path;
    }
}

TEST(Process, ASpriteNameTakenByAFolderIsAWriteError) {
    ExampleDir example;
    fs::create_directory(example.dir.file("rainbow.spr"));
    const ProcessResult r = run_quadrelle(example.dir.path, {"rainbow.bmp"});
    EXPECT_EQ(r.status, 1);
    // The row of dashes must stand directly before the error, so nothing else may be printed
    // between the two.
    EXPECT_TRUE(r.out.ends_with("---------------------------------\n" + write_error + "rainbow.spr")) << r.out;
    EXPECT_EQ(list_tree(example.dir.path), (std::vector<std::string>{"rainbow.bmp", "rainbow.spr"}));
    // The listing holds names only and would look the same if a file had replaced the folder.
    EXPECT_TRUE(fs::is_directory(example.dir.file("rainbow.spr")));
}

TEST(Process, AReportThatCannotBeWrittenEndsWithStatusOne) {
    // The sprite is written all the same; the status says the report is lost.
    for (const char* redirect : {">/dev/full", ">&-"}) {
        ExampleDir example;
        // An exec with nothing but a redirection changes the shell's own standard output, which
        // the program then inherits. Writes to /dev/full fail as on a full disk, while ">&-"
        // leaves descriptor 1 closed from the start.
        const ProcessResult r =
            run_quadrelle(example.dir.path, {"rainbow.bmp"}, "", std::string("exec ") + redirect + "; ");
        EXPECT_EQ(r.status, 1) << redirect;
        // With descriptor 1 closed, the next file opened may be given that number, and report text
        // could then end up in it. Comparing every byte would reveal that.
        EXPECT_EQ(read_file(example.dir.file("rainbow.spr")),
                  read_file(source_path("examples/expected/rainbow-mode0.spr")));
    }
}

TEST(Process, AWriteThatFailsKeepsTheOldSprite) {
    // A file size limit (in blocks of 512 bytes) that the sprite passes: the
    // 1026-byte example with 1 block, and 2 MiB of sprite with 1024 blocks,
    // where the write fails while most of the sprite is still to come.
    const Bytes rainbow = read_file(source_path("examples/rainbow.bmp"));
    const Bytes big_picture = make_bmp4(2048, 2048, filled_rows(2048, 2048, 0x12));
    const struct {
        const char* name;
        // A reference, so the large picture is not copied for each case; the pictures above must
        // outlive the table.
        const Bytes& picture;
        const char* mode;
        // One block is 512 bytes, less than the 1026 needed; 1024 blocks are 524288 bytes, a
        // quarter of the 2 MiB.
        int blocks;
    } cases[] = {
        {"rainbow", rainbow, "1", 1},
        {"big", big_picture, "0", 1024},
        {"big", big_picture, "1", 1024},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string picture = std::string(c.name) + ".bmp", sprite = std::string(c.name) + ".spr";
        write_file(dir.file(picture), c.picture);
        const Bytes old_sprite{0x01, 0x02, 0x03};
        write_file(dir.file(sprite), old_sprite);
        // The limit belongs to the shell that starts the program and to its children, so the test
        // itself can still write the big picture.
        const ProcessResult r = run_quadrelle(dir.path, {picture, c.mode}, "ulimit -f " + std::to_string(c.blocks));
        // Passing the limit raises SIGXFSZ, which by default kills the process. Ending with status
        // 1 and a message requires the program to survive the signal and notice the failed write.
        EXPECT_EQ(r.status, 1) << c.name << ", mode " << c.mode;
        EXPECT_TRUE(r.out.ends_with(write_error + sprite)) << r.out;
        EXPECT_EQ(read_file(dir.file(sprite)), old_sprite) << c.name << ", mode " << c.mode;
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{picture, sprite})) << c.name << ", mode " << c.mode;
    }
}

TEST(Process, AFileThatReadsShorterThanItsLengthCannotBeOpened) {
    // Kernel attribute files are regular files that say they hold 4096
    // bytes and read as a few: a short read must not pass as the file.
    std::string path;
    for (const char* candidate : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state",
                                  "/sys/kernel/profiling", "/sys/kernel/kexec_loaded"}) {
        struct stat info {};
        // Which of these files exist depends on the kernel and on what a container shows, so each
        // candidate is tried and must prove that it claims 4096 bytes and yields fewer.
        if (stat(candidate, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 4096 &&
            read_text(candidate).size() < 4096) {
            path = candidate;
            break;
        }
    }
    if (path.empty()) {
        GTEST_SKIP() << "no kernel attribute file that reads short";
    }
    TempDir dir;
    const ProcessResult r = run_quadrelle(dir.path, {path});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with("Error opening file: " + path)) << r.out;
}

TEST(Process, AFolderWithoutWritePermissionKeepsTheOldSprite) {
    const auto read_and_search = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // Root may write anywhere: as root, run a copy of the program, in a
    // folder anyone may enter, as nobody.
    std::string wrapper;
    TempDir bin;
    std::string program = QUADRELLE_EXE;
    if (geteuid() == 0) {
        // Trial run of the same switch with a harmless command: it fails where setpriv is missing
        // or may not change the user, and the test is skipped instead of failing for that reason.
        if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0) {
            GTEST_SKIP() << "running as root, and setpriv cannot switch to the user nobody";
        }
        wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        program = bin.file("quadrelle");
        // The copy is needed because the build folder may lie where nobody cannot enter; the
        // temporary folder is then opened to everyone.
        fs::copy_file(QUADRELLE_EXE, program);
        fs::permissions(bin.path, read_and_search);
    }
    ExampleDir example;
    const Bytes old_sprite{0x07, 0x08};
    write_file(example.dir.file("rainbow.spr"), old_sprite);
    // Only after the old sprite is in place, since without root the test could no longer create it
    // in this folder.
    fs::permissions(example.dir.path, read_and_search);
    const ProcessResult r = run_quadrelle(example.dir.path, {"rainbow.bmp"}, "", wrapper, program);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.out.ends_with(write_error + "rainbow.spr")) << r.out;
    // Only the folder is made read-only, not the sprite. Its owner could still overwrite the file
    // in place, so the error and the unchanged bytes show that the program does not write into the
    // old sprite directly.
    EXPECT_EQ(read_file(example.dir.file("rainbow.spr")), old_sprite);
    EXPECT_EQ(list_tree(example.dir.path), (std::vector<std::string>{"rainbow.bmp", "rainbow.spr"}));
}

TEST(Process, ASuccessfulRunReplacesTheOldSprite) {
    ExampleDir example;
    // The old file is longer than the new sprite, so a rewrite that did not drop the old tail
    // would fail the comparison.
    write_file(example.dir.file("rainbow.spr"), Bytes(5000, 0xAA));
    EXPECT_EQ(run_quadrelle(example.dir.path, {"rainbow.bmp", "1"}).status, 0);
    EXPECT_EQ(read_file(example.dir.file("rainbow.spr")),
              read_file(source_path("examples/expected/rainbow-mode1.spr")));
}

}  // namespace
