// A run that writes several files (the sprite, its mask and both listings):
// a rename that fails or a run that stops at any step of the renames, a
// file-size limit that ends the run, something other than a file put at a
// path just before its rename, a hidden name that is taken, and contents
// made as they are written whose making fails. Each runs
// the test build of the program (with the places of io/test_hooks.h) as a
// process.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bitmap_fixture.h"
#include "process.h"
#include "file_target.h"
#include "replace_file.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> args{"-t", "0", "--asm", "--c", "rainbow.bmp"};
// The order of the renames: the companions, then the sprite.
const std::vector<std::string> renamed_in_turn{"rainbow.msk", "rainbow.inc", "rainbow.h", "rainbow.spr"};

using Folder = std::map<std::string, Bytes>;  // each file's name and bytes

Folder folder_of(const std::string& dir) {
    Folder folder;
    for (const std::string& name : list_tree(dir)) {
        folder[name] = read_file(dir + "/" + name);
    }
    return folder;
}

std::string names_in(const Folder& folder) {
    std::string text;
    for (const auto& [name, bytes] : folder) {
        text += " " + name;
    }
    return text;
}

// A folder with the picture and, if asked, an old file at each of the four
// paths, each with bytes of its own.
Folder old_set(const TempDir& dir, bool with_old_files) {
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
    if (with_old_files) {
        std::uint8_t mark = 1;
        for (const std::string& name : renamed_in_turn) {
            write_file(dir.file(name), Bytes{'o', 'l', 'd', mark++});
        }
    }
    return folder_of(dir.path);
}

// The four files as a run that nothing disturbs writes them.
const Folder& new_set() {
    static const Folder files = [] {
        TempDir dir;
        old_set(dir, false);
        if (run_quadrelle(dir.path, args).status != 0) {
            ADD_FAILURE() << "the plain run failed";
        }
        return folder_of(dir.path);
    }();
    return files;
}

ProcessResult run_hooked(const std::string& dir, const std::string& environment,
                         const std::vector<std::string>& arguments = args) {
    return run_quadrelle(dir, arguments, "export " + environment, "", QUADRELLE_HOOKED_EXE);
}

// Runs the test build in `dir` until it stops itself at `point`, runs
// `meanwhile` there (a shell command, in `dir`), then either kills the run
// or lets it go on to its end. Returns the run's status.
int hold_at(const std::string& dir, const std::string& point, const std::string& environment, bool kill,
            const std::string& meanwhile = "true", const std::vector<std::string>& arguments = args) {
    TempDir capture;
    std::string command = "cd " + shell_quote(dir) + " && { QUADRELLE_PAUSE_AT=" + point + " " + environment + " " +
                          shell_quote(QUADRELLE_HOOKED_EXE);
    for (const std::string& arg : arguments) {
        command.append(" ").append(shell_quote(arg));
    }
    command +=
        " >/dev/null 2>&1 & pid=$!; "
        "for i in $(seq 1000); do state=$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null); "
        "[ \"$state\" = T ] || [ -z \"$state\" ] && break; sleep 0.01; done; ";
    command.append(meanwhile).append("; kill -").append(kill ? "KILL" : "CONT");
    command.append(" $pid 2>/dev/null; { wait $pid; } 2>/dev/null; echo $? >")
        .append(shell_quote(capture.file("status")));
    command.append("; }");
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "cannot run: " << command;
        return -1;
    }
    return std::stoi(read_text(capture.file("status")));
}

// Makes every hidden file two hours old, so that the next run takes it for
// a leftover no run is still at work on.
void age_hidden_files(const std::string& dir) {
    for (const std::string& name : list_tree(dir)) {
        if (name.starts_with(".qd")) {
            fs::last_write_time(dir + "/" + name, fs::file_time_type::clock::now() - std::chrono::hours(2));
        }
    }
}

TEST(FileSet, ARenameThatFailsPutsEveryFileBackAsItWas) {
    // The rename of each file in turn fails: the run names that file, and
    // the folder is as before the run, old files or none, with nothing
    // hidden left behind. Where an old file can get no second name (a file
    // system without hard links), it is set aside at its own rename and
    // comes back all the same.
    const struct {
        const char* how;
        const char* environment;
        const char* failing;  // before the rename
    } ways[] = {
        {"unnamed until written", "", ""},
        {"named from the start", "QUADRELLE_NAMED_TEMPORARY=1", ""},
        {"set aside", "", "link,"},
    };
    for (const auto& way : ways) {
        for (const bool with_old_files : {true, false}) {
            for (std::size_t k = 1; k <= renamed_in_turn.size(); ++k) {
                SCOPED_TRACE("rename " + std::to_string(k) + (with_old_files ? ", old files, " : ", no old files, ") +
                             way.how);
                TempDir dir;
                const Folder before = old_set(dir, with_old_files);
                const ProcessResult r =
                    run_hooked(dir.path, std::string(way.environment) + " QUADRELLE_FAIL_AT=" + way.failing +
                                             "rename-" + std::to_string(k));
                EXPECT_EQ(r.status, 1);
                EXPECT_TRUE(r.out.ends_with("Error writing file: " + renamed_in_turn[k - 1])) << r.out;
                const Folder after = folder_of(dir.path);
                EXPECT_EQ(after, before) << "the folder holds" << names_in(after);
            }
        }
    }
}

TEST(FileSet, AFailedSetOfRenamesIsPutBackInReverse) {
    // The sprite's rename, the last, fails: the three companions renamed
    // before it get their old files back, the one renamed last first.
    // Killed just before each put-back, the companions put back so far are
    // old, the others still new, and the sprite is old throughout.
    const std::size_t companions = renamed_in_turn.size() - 1;
    for (std::size_t put_back = 1; put_back <= companions; ++put_back) {
        SCOPED_TRACE("put-back-" + std::to_string(put_back));
        TempDir dir;
        const Folder before = old_set(dir, true);
        hold_at(dir.path, "put-back-" + std::to_string(put_back),
                "QUADRELLE_FAIL_AT=rename-" + std::to_string(renamed_in_turn.size()), true);
        Folder after = folder_of(dir.path);
        for (std::size_t k = 0; k < renamed_in_turn.size(); ++k) {
            const std::string& name = renamed_in_turn[k];
            const bool still_new = k + put_back <= companions;
            const Folder& expected = still_new ? new_set() : before;
            EXPECT_EQ(after[name], expected.at(name)) << name << (still_new ? " is not new" : " is not old");
        }
    }
}

TEST(FileSet, AnOldFileThatCannotBePutBackIsKeptAndTheMessageSaysWhere) {
    // The sprite's rename fails, and so does the put-back of one companion:
    // that companion stays new, its old file is kept under a name no later
    // run removes, however old it is, and the message names both. The
    // others are put back.
    const std::size_t companions = renamed_in_turn.size() - 1;
    for (std::size_t put_back = 1; put_back <= companions; ++put_back) {
        SCOPED_TRACE("put-back-" + std::to_string(put_back));
        TempDir dir;
        const Folder before = old_set(dir, true);
        const ProcessResult r =
            run_hooked(dir.path, "QUADRELLE_FAIL_AT=rename-" + std::to_string(renamed_in_turn.size()) + ",put-back-" +
                                     std::to_string(put_back));
        EXPECT_EQ(r.status, 1);
        // Put back in the reverse order of the renames.
        const std::string& stuck = renamed_in_turn[companions - put_back];
        Folder after = folder_of(dir.path);
        std::string kept;
        for (const auto& [name, bytes] : after) {
            if (name.starts_with(".qd") && name.ends_with(".old")) {
                kept = name;
            }
        }
        ASSERT_FALSE(kept.empty()) << "the folder holds" << names_in(after);
        EXPECT_TRUE(r.out.ends_with("Error writing file: rainbow.spr\nThe old " + stuck +
                                    " could not be put back: the new one stays, and the old one is kept as " + kept +
                                    "\n"))
            << r.out;
        EXPECT_EQ(after[kept], before.at(stuck));
        for (const std::string& name : renamed_in_turn) {
            EXPECT_EQ(after[name], (name == stuck ? new_set() : before).at(name)) << name;
        }
        EXPECT_EQ(after.size(), before.size() + 1) << "the folder holds" << names_in(after);
        // No later run takes the kept copy for a leftover.
        age_hidden_files(dir.path);
        ASSERT_EQ(run_quadrelle(dir.path, args).status, 0);
        EXPECT_EQ(read_file(dir.file(kept)), before.at(stuck));
    }
}

TEST(FileSet, ARunStoppedAtAnyRenameLeavesTheOldSpriteWhileAnyCompanionIsOld) {
    // Killed just before each rename in turn, and after the last: the files
    // renamed so far are new, the others old, and the sprite, renamed last,
    // is old until every companion is new. Only hidden ".qd" files are left,
    // and the next run, once they are old, removes them.
    std::vector<std::string> points;
    for (std::size_t k = 1; k <= renamed_in_turn.size(); ++k) {
        points.push_back("rename-" + std::to_string(k));
    }
    points.push_back("replaced");
    for (const char* environment : {"", "QUADRELLE_NAMED_TEMPORARY=1", "QUADRELLE_FAIL_AT=link"}) {
        for (std::size_t stop = 0; stop < points.size(); ++stop) {
            SCOPED_TRACE(points[stop] + " " + environment);
            TempDir dir;
            const Folder before = old_set(dir, true);
            hold_at(dir.path, points[stop], environment, true);
            Folder after = folder_of(dir.path);
            for (std::size_t k = 0; k < renamed_in_turn.size(); ++k) {
                const std::string& name = renamed_in_turn[k];
                const Folder& expected = k < stop ? new_set() : before;
                EXPECT_EQ(after[name], expected.at(name)) << name << (k < stop ? " is not new" : " is not old");
            }
            EXPECT_EQ(after["rainbow.bmp"], before.at("rainbow.bmp"));
            std::size_t hidden = 0;
            for (const auto& [name, bytes] : after) {
                if (name.starts_with(".qd")) {
                    ++hidden;
                } else {
                    EXPECT_TRUE(before.contains(name)) << "the folder holds" << names_in(after);
                }
            }
            EXPECT_GT(hidden, 0u) << "the folder holds" << names_in(after);

            age_hidden_files(dir.path);
            ASSERT_EQ(run_quadrelle(dir.path, args).status, 0);
            after = folder_of(dir.path);
            EXPECT_EQ(after, new_set()) << "the folder holds" << names_in(after);
        }
    }
}

TEST(FileSet, ARunKilledJustAfterAnOldFileIsSetAsideLeavesItHiddenAndTheSpriteOld) {
    // Where an old file can get no second name, it is moved to a hidden name
    // just before its own rename: a run killed between the two leaves that
    // path empty and the old file whole under the hidden name.
    TempDir dir;
    const Folder before = old_set(dir, true);
    hold_at(dir.path, "set-aside", "QUADRELLE_FAIL_AT=link", true);
    Folder after = folder_of(dir.path);
    EXPECT_FALSE(after.contains("rainbow.msk")) << "the folder holds" << names_in(after);
    std::size_t holding_the_old_mask = 0;
    for (const auto& [name, bytes] : after) {
        if (name.starts_with(".qd")) {
            holding_the_old_mask += bytes == before.at("rainbow.msk") ? 1 : 0;
        } else if (name != "rainbow.msk") {
            EXPECT_EQ(bytes, before.at(name)) << name << " is not old";
        }
    }
    EXPECT_EQ(holding_the_old_mask, 1u) << "the folder holds" << names_in(after);
}

TEST(FileSet, AFileSizeLimitIsAWriteFailureThatLeavesEveryOldFile) {
    // A write past the file-size limit (ulimit -f, in blocks of 512 or 1024
    // bytes, whichever the shell counts) fails as any write does, with no
    // signal to end the run half way: its message, status 1, the old files
    // as they were and nothing hidden left, or, with no old files, nothing
    // but the picture. The sprite is 1026 bytes and is written first; the C
    // header, 13 kB, last.
    const struct {
        int blocks;
        const char* failed;
    } limits[] = {{1, "rainbow.spr"}, {4, "rainbow.h"}};
    for (const auto& limit : limits) {
        for (const bool with_old_files : {true, false}) {
            SCOPED_TRACE(std::to_string(limit.blocks) + (with_old_files ? " blocks, old files" : " blocks"));
            TempDir dir;
            const Folder before = old_set(dir, with_old_files);
            const ProcessResult r = run_quadrelle(dir.path, args, "ulimit -f " + std::to_string(limit.blocks));
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(r.out.ends_with(std::string("\nError writing file: ") + limit.failed)) << r.out;
            const Folder after = folder_of(dir.path);
            EXPECT_EQ(after, before) << "the folder holds" << names_in(after);
        }
    }
}

TEST(FileSet, AFileSizeLimitIsAWriteFailureOfThePreviewToo) {
    TempDir dir;
    old_set(dir, false);
    ASSERT_EQ(run_quadrelle(dir.path, {"rainbow.bmp"}).status, 0);
    const Bytes old_preview{'o', 'l', 'd'};
    write_file(dir.file("rainbow-preview.bmp"), old_preview);
    // Scaled 4 times, the picture is some 16 kB, past a limit of 1 block.
    const ProcessResult r =
        run_quadrelle(dir.path, {"-s", "4", "rainbow.spr"}, "ulimit -f 1", "", QUADRELLE_PREVIEW_EXE);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quadrelle-preview: cannot write rainbow-preview.bmp\n");
    EXPECT_EQ(read_file(dir.file("rainbow-preview.bmp")), old_preview);
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"rainbow-preview.bmp", "rainbow.bmp", "rainbow.spr"}));
}

TEST(FileSet, SomethingOtherThanAFilePutAtAPathJustBeforeItsRenameStaysAndTheRestGoesBack) {
    // The path is checked again on the folder's handle just before each
    // rename: a named pipe or a folder put there while the run waits is not
    // renamed over, the run fails naming that file, and the files renamed
    // before it get their old files back.
    const struct {
        const char* what;
        const char* make;
        fs::file_type type;
    } things[] = {
        {"a named pipe", "mkfifo", fs::file_type::fifo},
        {"a folder", "mkdir", fs::file_type::directory},
    };
    for (const auto& thing : things) {
        for (std::size_t k = 1; k <= renamed_in_turn.size(); ++k) {
            const std::string& name = renamed_in_turn[k - 1];
            SCOPED_TRACE(std::string(thing.what) + " at " + name);
            TempDir dir;
            Folder before = old_set(dir, true);
            const int status = hold_at(dir.path, "rename-" + std::to_string(k), "", false,
                                       "rm -f " + name + " && " + thing.make + " " + name);
            EXPECT_EQ(status, 1);
            EXPECT_EQ(fs::symlink_status(dir.file(name)).type(), thing.type);
            fs::remove(dir.file(name));
            before.erase(name);
            const Folder after = folder_of(dir.path);
            EXPECT_EQ(after, before) << "the folder holds" << names_in(after);
        }
    }
}

TEST(FileSet, ALinkToTheFolderChangedDuringTheRunCannotSplitTheSet) {
#ifdef QUADRELLE_PORTABLE_IO
    GTEST_SKIP() << "standard C++ has no folder handle: each file is reached by its whole path";
#endif
    // The sprite and its companions are written through `out`, a link to
    // the folder `a`; once the run has opened the folder for the sprite,
    // the link is turned to `b`. The run reaches the folder through the one
    // handle it opened: every file lands in `a`, none in `b`.
    TempDir dir;
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
    fs::create_directory(dir.file("a"));
    fs::create_directory(dir.file("b"));
    fs::create_directory_symlink("a", dir.file("out"));
    const std::vector<std::string> arguments{"-t", "0", "--asm", "--c", "-o", "out/rainbow.spr", "rainbow.bmp"};
    EXPECT_EQ(hold_at(dir.path, "opened", "", false, "ln -sfn b out", arguments), 0);
    EXPECT_EQ(fs::read_symlink(dir.file("out")), fs::path("b"));
    Folder written = folder_of(dir.file("a"));
    EXPECT_EQ(names_in(written), " rainbow.h rainbow.inc rainbow.msk rainbow.spr");
    EXPECT_EQ(written["rainbow.spr"], new_set().at("rainbow.spr"));
    EXPECT_EQ(written["rainbow.msk"], new_set().at("rainbow.msk"));
    EXPECT_EQ(list_tree(dir.file("b")), std::vector<std::string>{});
}

TEST(FileSet, EveryHiddenSlotTakenStillWritesAndTheFolderIsSearchedForLeftovers) {
    // A run looks for what an earlier run left only at the few hidden names
    // its own files try first (their slots), never reading the folder, so a
    // run costs the same in a folder of any size. Where every slot of the
    // sprite is taken (by runs still at work, as far as it can tell), it
    // goes on to names of chance, and reads the folder once for leftovers
    // of that kind. Once the slots are old, the next run removes them by
    // their names.
    TempDir dir;
    fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp"));
    const Bytes theirs{'b', 'u', 's', 'y'};
    std::vector<std::string> slots;
    for (unsigned slot = 0; slot < leftover_slots; ++slot) {
        slots.push_back(slot_name("rainbow.spr", slot));
        write_file(dir.file(slots.back()), theirs);
    }
    const std::string of_chance = temporary_prefix("rainbow.spr") + "qqqqqqqq";
    write_file(dir.file(of_chance), theirs);
    const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(dir.file(of_chance), two_hours_ago);

    for (const bool named_from_start : {false, true}) {
        SCOPED_TRACE(named_from_start ? "named from the start" : "unnamed");
        const ProcessResult r = run_hooked(dir.path, named_from_start ? "QUADRELLE_NAMED_TEMPORARY=1" : "X=1",
                                           std::vector<std::string>{"rainbow.bmp"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(read_file(dir.file("rainbow.spr")), read_file(source_path("examples/expected/rainbow-mode0.spr")));
        std::vector<std::string> expected = slots;
        expected.insert(expected.end(), {"rainbow.bmp", "rainbow.spr"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(list_tree(dir.path), expected);
    }
    for (const std::string& slot : slots) {
        fs::last_write_time(dir.file(slot), two_hours_ago);
    }
    EXPECT_EQ(run_quadrelle(dir.path, {"rainbow.bmp"}).status, 0);
    EXPECT_EQ(list_tree(dir.path), (std::vector<std::string>{"rainbow.bmp", "rainbow.spr"}));
}

TEST(FileSet, AHiddenNameThatIsTakenIsLeftAloneAndAnotherIsDrawn) {
    // The first name tried for every hidden file is taken by a file of
    // someone else's: the run still succeeds, with fresh names of its own,
    // and that file stays as it was. A run of one file and one of four, with
    // files named at the end of their write or from the start.
    const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's'};
    for (const bool several : {false, true}) {
        for (const bool named_from_start : {false, true}) {
            for (const bool with_old_files : {false, true}) {
                SCOPED_TRACE(std::string(several ? "four files" : "one file") +
                             (named_from_start ? ", named from the start" : ", unnamed") +
                             (with_old_files ? ", old files" : ", no old files"));
                TempDir dir;
                old_set(dir, with_old_files);
                write_file(dir.file(".qdtaken"), theirs);
                const std::vector<std::string> arguments = several ? args : std::vector<std::string>{"rainbow.bmp"};
                const ProcessResult r = run_hooked(dir.path,
                                                   std::string("QUADRELLE_FIRST_NAME=.qdtaken") +
                                                       (named_from_start ? " QUADRELLE_NAMED_TEMPORARY=1" : ""),
                                                   arguments);
                EXPECT_EQ(r.status, 0) << r.out;
                EXPECT_EQ(read_file(dir.file(".qdtaken")), theirs);
                Folder after = folder_of(dir.path);
                after.erase(".qdtaken");
                if (several) {
                    EXPECT_EQ(after, new_set()) << "the folder holds" << names_in(after);
                } else {
                    EXPECT_EQ(after["rainbow.spr"], read_file(source_path("examples/expected/rainbow-mode0.spr")));
                    std::vector<std::string> expected{"rainbow.bmp", "rainbow.spr"};
                    if (with_old_files) {
                        expected = {"rainbow.bmp", "rainbow.h", "rainbow.inc", "rainbow.msk", "rainbow.spr"};
                    }
                    std::vector<std::string> names;
                    for (const auto& [name, bytes] : after) {
                        names.push_back(name);
                    }
                    EXPECT_EQ(names, expected);
                }
            }
        }
    }
}

// Gives "c0", "c1"... one to a chunk, `chunks` of them; then it is done,
// or, if it `fails`, cannot make the next.
struct MadeText {
    std::size_t chunks = 0;
    bool fails = false;
    std::size_t given = 0;
};

std::size_t fill_made(void* context, std::uint8_t* buffer, std::size_t capacity) {
    MadeText& text = *static_cast<MadeText*>(context);
    if (text.given == text.chunks) {
        return text.fails ? produce_failed : 0;
    }
    char chunk[24];
    const int length = std::snprintf(chunk, sizeof chunk, "c%zu", text.given++);
    const std::size_t size = std::min(static_cast<std::size_t>(length), capacity);
    std::copy_n(chunk, size, buffer);
    return size;
}

TEST(FileSet, AProducerThatFailsLeavesEveryFileAsItWas) {
    // The contents of one file are made as they are written, and the making
    // fails at its first chunk or after several: no file changes, whichever
    // file it is (the sprite, written first and renamed last, or a
    // companion) and whether there were old files or none, and nothing
    // hidden is left.
    const std::vector<std::string> names{"hero.spr", "hero.msk", "hero.h"};
    const Bytes sprite{1, 2, 3, 4}, mask{5, 6};
    for (const std::size_t produced : {std::size_t{0}, names.size() - 1}) {
        for (const std::size_t fail_at : {0, 3}) {
            for (const bool with_old_files : {true, false}) {
                SCOPED_TRACE(names[produced] + " made, failing after " + std::to_string(fail_at) + " chunks" +
                             (with_old_files ? ", old files" : ", no old files"));
                TempDir dir;
                if (with_old_files) {
                    for (const std::string& name : names) {
                        write_file(dir.file(name), Bytes{'o', 'l', 'd', static_cast<std::uint8_t>(name.size())});
                    }
                }
                const Folder before = folder_of(dir.path);
                MadeText text{fail_at, true};
                std::uint8_t chunk[4];
                std::vector<FileToWrite> files{{dir.file(names[0]), {{sprite.data(), sprite.size()}}, {}},
                                               {dir.file(names[1]), {{mask.data(), mask.size()}}, {}},
                                               {dir.file(names[2]), {}, {}}};
                files[produced].producer = {&fill_made, &text, chunk};
                const ReplaceResult result = replace_files(files);
                EXPECT_EQ(result.status, ReplaceStatus::cannot_write);
                EXPECT_EQ(result.failed, produced);
                EXPECT_EQ(text.given, fail_at);
                const Folder after = folder_of(dir.path);
                EXPECT_EQ(after, before) << "the folder holds" << names_in(after);
            }
        }
    }
}

TEST(FileSet, AProducersChunksFollowTheSpans) {
    // Each chunk as large as it was made, not as its room; an old file is
    // replaced, and no producer, or one that makes nothing, adds nothing.
    const Bytes head{'>', ' '};
    const struct {
        std::size_t chunks;
        bool producer;
        std::string text;
    } cases[] = {
        {12, true, "> c0c1c2c3c4c5c6c7c8c9c10c11"},
        {0, true, "> "},
        {0, false, "> "},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file("hero.h"), Bytes{'o', 'l', 'd'});
        MadeText text{c.chunks, false};
        std::uint8_t chunk[5];
        FileToWrite file{dir.file("hero.h"), {{head.data(), head.size()}}, {}};
        if (c.producer) {
            file.producer = {&fill_made, &text, chunk};
        }
        EXPECT_EQ(replace_files(std::span<const FileToWrite>(&file, 1)).status, ReplaceStatus::replaced);
        EXPECT_EQ(read_text(dir.file("hero.h")), c.text);
        EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"hero.h"});
    }
}

TEST(FileSet, AListingThatCannotBeMadeLeavesEveryFileAsItWas) {
    // The run's first listing cannot be made (its producer fails at its
    // first chunk): the include with both, the C header alone. The run
    // names it, and the folder is as before, old files or none, with
    // nothing hidden left behind, however its files are named.
    const struct {
        std::vector<std::string> arguments;
        std::string failing;
    } listings[] = {
        {args, "rainbow.inc"},
        {{"-t", "0", "--c", "rainbow.bmp"}, "rainbow.h"},
    };
    for (const auto& listing : listings) {
        for (const char* environment : {"", "QUADRELLE_NAMED_TEMPORARY=1"}) {
            for (const bool with_old_files : {true, false}) {
                SCOPED_TRACE(listing.failing + (with_old_files ? ", old files " : ", no old files ") + environment);
                TempDir dir;
                const Folder before = old_set(dir, with_old_files);
                const ProcessResult r =
                    run_hooked(dir.path, std::string(environment) + " QUADRELLE_FAIL_AT=produce", listing.arguments);
                EXPECT_EQ(r.status, 1);
                EXPECT_TRUE(r.out.ends_with("Error writing file: " + listing.failing)) << r.out;
                const Folder after = folder_of(dir.path);
                EXPECT_EQ(after, before) << "the folder holds" << names_in(after);
            }
        }
    }
}

}  // namespace
