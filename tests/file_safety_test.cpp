// The files around a run: an input swapped under the program, many runs at
// once on one picture, leftovers, long names, killed runs and permission
// bits. Each runs the program as a process.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "bitmap_fixture.h"
#include "preview.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// A build that reaches files through standard C++ alone has no places to
// hold a run at while it writes (only those of the renames), no unnamed
// files, no open that does not wait for a named pipe's writer, and no folder
// handle to reach a file through.
#ifdef QUADRELLE_PORTABLE_IO
#define SKIP_WITHOUT_POSIX_FILES() GTEST_SKIP() << "files are reached through standard C++ alone"
#else
#define SKIP_WITHOUT_POSIX_FILES() (void)0
#endif

// The shell runs in the test's folder; `script` is run as given.
int shell(const std::string& dir, const std::string& script) {
    return std::system(("cd " + shell_quote(dir) + " && { " + script + "; }").c_str());
}

TEST(FileSafety, AnInputSwappedWithANamedPipeNeverHangsTheProgram) {
    SKIP_WITHOUT_POSIX_FILES();  // standard C++ cannot open a file without waiting for a pipe
    // While a loop keeps putting a picture and a named pipe in turn at the
    // path, the program runs 300 times: whichever it opens, it must end.
    TempDir dir;
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("good.bmp"));
    const std::string script =
        "( while [ ! -e stop ]; do cp good.bmp new.bmp; mv -f new.bmp pic.bmp; "
        "rm -f fifo; mkfifo fifo; mv -f fifo pic.bmp; done ) & swapper=$!; "
        "hung=0; for i in $(seq 300); do timeout 5 " +
        shell_quote(QUADRELLE_EXE) +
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

// Runs the test build of the program on `input` in `dir`, waits (at most
// 10 s) for it to stop itself at `point`, and kills it there.
void kill_at(const std::string& dir, const std::string& point, bool named_from_start, const std::string& input) {
    const std::string environment =
        "QUADRELLE_PAUSE_AT=" + point + (named_from_start ? " QUADRELLE_NAMED_TEMPORARY=1" : "");
    ASSERT_EQ(shell(dir, environment + " " + shell_quote(QUADRELLE_HOOKED_EXE) + " " + shell_quote(input) +
                             " >/dev/null 2>&1 & pid=$!; "
                             "for i in $(seq 1000); do state=$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null); "
                             "[ \"$state\" = T ] || [ -z \"$state\" ] && break; sleep 0.01; done; "
                             "kill -9 $pid 2>/dev/null; wait $pid; true"),
              0);
}

std::string listing(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += " " + name;
    }
    return text;
}

TEST(FileSafety, ASpriteWhosePathNearlyFillsThePathLimitIsWritten) {
    SKIP_WITHOUT_POSIX_FILES();  // standard C++ reaches a file by its whole path
    // The sprite's path is 4090 bytes, within the limit of 4096 with its
    // end; the temporary file beside it is reached through the folder's
    // handle, so its longer name never makes a path of its own.
    TempDir dir;
    std::string folder;
    while (folder.size() + 201 < 4090 - 6) {
        folder += std::string(200, 'd') + "/";
    }
    folder += std::string(4090 - 5 - folder.size() - 1, 'e') + "/";
    ASSERT_EQ((folder + "x.spr").size(), 4090u);
    // Only a path relative to the test's folder is short enough to reach it.
    ASSERT_EQ(shell(dir.path, "mkdir -p " + folder + " && cp " + shell_quote(source_path("examples/rainbow.bmp")) +
                                  " " + folder + "x.bmp"),
              0);
    const ProcessResult r = run_quadrelle(dir.path, {folder + "x.bmp"});
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 200));
    EXPECT_EQ(
        shell(dir.path, "cmp " + folder + "x.spr " + shell_quote(source_path("examples/expected/rainbow-mode0.spr"))),
        0);
    // The folder is removed the same way.
    ASSERT_EQ(shell(dir.path, "rm -r " + std::string(200, 'd')), 0);
}

TEST(FileSafety, AKilledRunLeavesNothingButANamedTemporaryFileThatALaterRunRemoves) {
    SKIP_WITHOUT_POSIX_FILES();
    // The test build of the program stops itself at a chosen point of the
    // sprite's write; it is killed there. Before the unnamed file gets its
    // name nothing is left. From then until the rename, or from the start
    // where temporary files are named, a hidden ".qd" file is left, which
    // the next run on the same sprite removes once it is old. The old
    // sprite stays whole throughout.
    const struct {
        bool named_from_start;
        const char* point;
        bool leftover;
    } cases[] = {
        {false, "created", false}, {false, "written", false}, {false, "named", true},
        {true, "created", true},   {true, "written", true},   {true, "named", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.named_from_start ? ", named from the start" : ", unnamed"));
        TempDir dir;
        fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
        const Bytes old_sprite{0x01, 0x02, 0x03};
        write_file(dir.file("rainbow.spr"), old_sprite);
        kill_at(dir.path, c.point, c.named_from_start, "rainbow.bmp");
        EXPECT_EQ(read_file(dir.file("rainbow.spr")), old_sprite);
        std::vector<std::string> left = list_tree(dir.path);
        ASSERT_EQ(left.size(), c.leftover ? 3u : 2u) << "the folder holds" << listing(left);
        if (!c.leftover) {
            continue;
        }
        const std::string leftover = left[0];
        ASSERT_EQ(leftover.rfind(".qd", 0), 0u) << "the folder holds" << listing(left);

        // A fresh one may be a run that is still at work: it stays.
        ASSERT_EQ(run_quadrelle(dir.path, {"rainbow.bmp"}).status, 0);
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{leftover, "rainbow.bmp", "rainbow.spr"}));
        // An old one is no run's: the next run on the sprite removes it.
        fs::last_write_time(dir.file(leftover), fs::file_time_type::clock::now() - std::chrono::hours(2));
        ASSERT_EQ(run_quadrelle(dir.path, {"rainbow.bmp"}).status, 0);
        EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"rainbow.bmp", "rainbow.spr"}));
        EXPECT_EQ(read_file(dir.file("rainbow.spr")), read_file(source_path("examples/expected/rainbow-mode0.spr")));
    }
}

TEST(FileSafety, ALeftoverOfAnotherSpriteOrNotLikeOursIsLeftAlone) {
    SKIP_WITHOUT_POSIX_FILES();
    // Only what a run on this very sprite could have left goes.
    TempDir dir;
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("other.bmp"));
    kill_at(dir.path, "created", true, "other.bmp");
    std::vector<std::string> left = list_tree(dir.path);
    ASSERT_EQ(left.size(), 3u) << listing(left);
    const std::string others = left[0];
    write_file(dir.file(".qdnotours"), Bytes{1});
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(dir.file(others), old);
    fs::last_write_time(dir.file(".qdnotours"), old);
    ASSERT_EQ(run_quadrelle(dir.path, {"rainbow.bmp"}).status, 0);
    std::vector<std::string> expected{others, ".qdnotours", "other.bmp", "rainbow.bmp", "rainbow.spr"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_tree(dir.path), expected);
}

TEST(FileSafety, AReplacedSpriteKeepsItsPermissionBitsAndANewOneFollowsTheUmask) {
    const struct {
        const char* umask;
        int old_mode;  // -1: no sprite before the run
        int mode;
    } cases[] = {
        {"022", 0600, 0600},
        {"022", 0400, 0400},
        {"022", 0640, 0640},
        {"077", 0664, 0664},
        {"022", -1, 0644},
        {"077", -1, 0600},
        {"002", -1, 0664},
        // Set-user-ID, set-group-ID and sticky bits are never carried over.
        {"022", 04755, 0755},
        {"022", 02750, 0750},
        {"022", 01644, 0644},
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
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode))
            << std::oct << "umask " << c.umask << ", before " << c.old_mode;
        EXPECT_EQ(fs::file_size(dir.file("rainbow.spr")), 1026u);
    }
}

TEST(FileSafety, ASpriteThatWasALinkTakesNoBitsFromWhatItPointedTo) {
    // A link to a set-user-ID program: the sprite that replaces the link is a
    // new file, with the umask's bits, and the program stays as it was.
    TempDir dir;
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
    write_file(dir.file("program"), Bytes{0x7F, 'E', 'L', 'F'});
    ASSERT_EQ(chmod(dir.file("program").c_str(), 04755), 0);
    fs::create_symlink("program", dir.file("rainbow.spr"));
    ASSERT_EQ(run_quadrelle(dir.path, {"rainbow.bmp"}, "umask 022").status, 0);
    struct stat info {};
    ASSERT_EQ(lstat(dir.file("rainbow.spr").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u) << std::oct << (info.st_mode & 07777);
    ASSERT_EQ(stat(dir.file("program").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 04755u);
    EXPECT_EQ(read_file(dir.file("program")), (Bytes{0x7F, 'E', 'L', 'F'}));
}

TEST(FileSafety, BothProgramsReplaceOnlyAFileOrALinkToAFileOrToNothing) {
    // What may stand at the path a program writes to. A link is replaced
    // itself, never followed; anything that is not a file, or a link to
    // one, stays as it was and the run fails.
    const struct {
        const char* name;
        std::function<void(const std::string& dir, const std::string& path)> make;
        bool replaced;
    } cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, true},
        {"a file", [](const std::string&, const std::string& path) { write_file(path, Bytes{1}); }, true},
        {"a link to a file",
         [](const std::string& dir, const std::string& path) {
             write_file(dir + "/linked", Bytes{1});
             fs::create_symlink("linked", path);
         },
         true},
        {"a link to nothing", [](const std::string&, const std::string& path) { fs::create_symlink("gone", path); },
         true},
        {"a named pipe", [](const std::string&, const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         false},
        {"a folder", [](const std::string&, const std::string& path) { fs::create_directory(path); }, false},
        {"a link to a folder", [](const std::string&, const std::string& path) { fs::create_symlink(".", path); },
         false},
        {"a link to a device",
         [](const std::string&, const std::string& path) { fs::create_symlink("/dev/null", path); }, false},
    };
    for (const auto& c : cases) {
        for (const bool preview : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (preview ? ", quadrelle-preview" : ", quadrelle"));
            TempDir dir;
            fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
            fs::copy_file(source_path("examples/expected/rainbow-mode0.spr"), dir.file("in.spr"));
            const std::string path = dir.file(preview ? "out.bmp" : "rainbow.spr");
            c.make(dir.path, path);
            const fs::file_type before = fs::symlink_status(path).type();
            int status = 0;
            std::string message;
            if (preview) {
                const std::string out = dir.file("printed");
                std::FILE* err = std::fopen(out.c_str(), "w+b");
                const char* argv[] = {"quadrelle-preview", "-o", path.c_str(), "in.spr"};
                const std::string in = dir.file("in.spr");
                argv[3] = in.c_str();
                status = run_preview(4, argv, err, err);
                std::fclose(err);
                message = read_text(out);
                fs::remove(out);
            } else {
                const ProcessResult r = run_quadrelle(dir.path, {"rainbow.bmp"});
                status = r.status;
                message = r.out;
            }
            if (c.replaced) {
                EXPECT_EQ(status, 0) << message;
                EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
                if (fs::exists(dir.file("linked"))) {
                    EXPECT_EQ(read_file(dir.file("linked")), Bytes{1});
                }
            } else {
                EXPECT_EQ(status, 1);
                EXPECT_EQ(fs::symlink_status(path).type(), before);
                EXPECT_TRUE(preview ? message == "quadrelle-preview: " + path +
                                                     ": is not a regular file, so it is not replaced; choose "
                                                     "another with -o\n"
                                    : message.ends_with("Error writing file: rainbow.spr"))
                    << message;
            }
        }
    }
}

}  // namespace
