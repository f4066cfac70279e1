// The files around a run: an input swapped under the program, many runs at
// once on one picture, leftovers, long names, killed runs and permission
// bits. Each runs the program as a process.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "bitmap_fixture.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// The shell runs in the test's folder; `script` is run as given.
int shell(const std::string& dir, const std::string& script) {
    return std::system(("cd " + shell_quote(dir) + " && { " + script + "; }").c_str());
}

TEST(FileSafety, AnInputSwappedWithANamedPipeNeverHangsTheProgram) {
    // While a loop keeps putting a picture and a named pipe in turn at the
    // path, the program runs 300 times: whichever it opens, it must end.
    TempDir dir;
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("good.bmp"));
    const std::string script =
        "( while [ ! -e stop ]; do cp good.bmp new.bmp; mv -f new.bmp pic.bmp; "
        "rm -f fifo; mkfifo fifo; mv -f fifo pic.bmp; done ) & swapper=$!; "
        "hung=0; for i in $(seq 300); do timeout 5 " + shell_quote(QUADRELLE_EXE) +
        " pic.bmp >/dev/null 2>&1; [ $? -eq 124 ] && hung=$((hung + 1)); done; "
        "touch stop; wait $swapper; echo $hung >hung";
    ASSERT_EQ(shell(dir.path, script), 0);
    EXPECT_EQ(read_text(dir.file("hung")), "0\n") << "runs that hung";
}

TEST(FileSafety, ManyRunsAtOnceOnOnePictureAllSucceedAndLeaveNothingBehind) {
    TempDir dir;
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
    // Files named like temporary files of other programs, or of older
    // versions of this one, are in the way of nothing.
    for (int i = 0; i < 100; ++i) {
        write_file(dir.file("rainbow.spr.tmp" + std::to_string(i)), Bytes{1});
    }
    const std::string script = "for i in $(seq 105); do ( " + shell_quote(QUADRELLE_EXE) +
                               " rainbow.bmp 1 >/dev/null 2>&1; echo $? >status.$i ) & done; wait";
    ASSERT_EQ(shell(dir.path, script), 0);
    for (int i = 1; i <= 105; ++i) {
        EXPECT_EQ(read_text(dir.file("status." + std::to_string(i))), "0\n") << "run " << i;
        fs::remove(dir.file("status." + std::to_string(i)));
    }
    EXPECT_EQ(read_file(dir.file("rainbow.spr")), read_file(source_path("examples/expected/rainbow-mode1.spr")));
    std::vector<std::string> expected{"rainbow.bmp", "rainbow.spr"};
    for (int i = 0; i < 100; ++i) {
        expected.push_back("rainbow.spr.tmp" + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_tree(dir.path), expected);
}

TEST(FileSafety, TheLongestNameAFolderHoldsStillGetsItsSprite) {
    // 251 characters for the sprite's name: 4 short of the usual limit of
    // 255, so any temporary name longer than the sprite's by 5 would fail.
    TempDir dir;
    const std::string stem(247, 'x');
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file(stem + ".bmp"));
    const ProcessResult r = run_quadrelle(dir.path, {stem + ".bmp"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{stem + ".bmp", stem + ".spr"}));
}

TEST(FileSafety, AKilledRunLeavesNoTemporaryFile) {
    // A 16 MiB sprite takes a while to write; the run is killed at several
    // moments while it works. Whatever moment it is, the folder holds the
    // picture and at most a whole sprite, never a part of one.
    TempDir dir;
    write_file(dir.file("big.bmp"), make_bmp4(8192, 4096, filled_rows(8192, 4096, 0x12)));
    for (int milliseconds = 20; milliseconds <= 200; milliseconds += 6) {
        const std::string delay = std::to_string(milliseconds / 1000.0);
        ASSERT_EQ(shell(dir.path, shell_quote(QUADRELLE_EXE) + " big.bmp >/dev/null & sleep " + delay +
                                      "; kill -9 $! 2>/dev/null; wait"),
                  0);
        const std::vector<std::string> left = list_tree(dir.path);
        EXPECT_TRUE(left == std::vector<std::string>{"big.bmp"} ||
                    left == (std::vector<std::string>{"big.bmp", "big.spr"}))
            << "killed after " << delay << " s: " << left.back();
        if (HasFailure()) {
            break;
        }
        if (left.size() == 2) {
            EXPECT_EQ(fs::file_size(dir.file("big.spr")), 2u + 8192 * 4096 / 2);
            fs::remove(dir.file("big.spr"));
        }
    }
}

TEST(FileSafety, AReplacedSpriteKeepsItsPermissionBitsAndANewOneFollowsTheUmask) {
    const struct {
        const char* umask;
        int old_mode;  // -1: no sprite before the run
        int mode;
    } cases[] = {
        {"022", 0600, 0600}, {"022", 0400, 0400}, {"022", 0640, 0640}, {"077", 0664, 0664},
        {"022", -1, 0644},   {"077", -1, 0600},   {"002", -1, 0664},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
        if (c.old_mode >= 0) {
            write_file(dir.file("rainbow.spr"), Bytes{1, 2, 3});
            ASSERT_EQ(chmod(dir.file("rainbow.spr").c_str(), static_cast<mode_t>(c.old_mode)), 0);
        }
        const ProcessResult r = run_quadrelle(dir.path, {"rainbow.bmp"}, std::string("umask ") + c.umask);
        ASSERT_EQ(r.status, 0) << r.out;
        struct stat info {};
        ASSERT_EQ(stat(dir.file("rainbow.spr").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode)) << std::oct << "umask " << c.umask << ", before "
                                                                     << c.old_mode;
        EXPECT_EQ(fs::file_size(dir.file("rainbow.spr")), 1026u);
    }
}

}  // namespace
