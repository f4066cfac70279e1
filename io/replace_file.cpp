#include "replace_file.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "file_target.h"
#include "fnv1a.h"
#include "io_platform.h"
#include "path_style.h"
#include "test_hooks.h"

#if QUADRELLE_IO_POSIX && defined(__linux__) && __has_include(<sys/random.h>)
#include <sys/random.h>
#define QUADRELLE_HAS_GETRANDOM 1
#endif

namespace {

// Clashes are all but impossible with 40 random bits; this many in a row
// means something else is wrong.
constexpr int name_attempts = 100;
constexpr const char* base32 = "abcdefghijklmnopqrstuvwxyz234567";
constexpr std::size_t random_characters = 8;

// 64 bits of chance: from the system's generator where there is one, else
// from a generator seeded once per run.
std::uint64_t random_bits() {
#if QUADRELLE_HAS_GETRANDOM
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
        return bits;
    }
#endif
    static std::uint64_t state = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device() ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    // splitmix64: every call a different value.
    std::uint64_t z = state += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// The prefix and 8 characters of chance.
std::string temporary_name(const std::string& prefix) {
    std::uint64_t bits = random_bits();
    std::string name = prefix;
    for (std::size_t i = 0; i < random_characters; ++i, bits >>= 5) {
        name += base32[bits & 31];
    }
    return name;
}

// Like with_fresh_name(), telling what the last attempt found. The names
// tried: the slot names in turn, then names of chance.
Attempt attempt_fresh_names(const FileTarget& target, const std::function<Attempt(const std::string&)>& attempt,
                            std::string& made) {
    const std::string prefix = temporary_prefix(target.name);
    const char* first = test_first_name();
    for (int i = 0; i < name_attempts; ++i) {
        const unsigned slot = static_cast<unsigned>(first != nullptr ? i - 1 : i);
        const std::string name = first != nullptr && i == 0 ? std::string(first)
                                 : slot < leftover_slots    ? slot_name(target.name, slot)
                                                            : temporary_name(prefix);
        const Attempt outcome = attempt(name);
        if (outcome == Attempt::done) {
            made = name;
        }
        if (outcome != Attempt::name_taken) {
            return outcome;
        }
    }
    return Attempt::failed;
}

void fail(ReplaceResult& result, ReplaceStatus status, std::size_t i) {
    if (result.status == ReplaceStatus::replaced) {
        result.status = status;
        result.failed = i;
    }
}

// Whether every slot name of the target was taken: it removes those that
// are old, and says whether a run may have gone on to names of chance.
bool remove_old_slots(const FileTarget& target) {
    bool every_slot_taken = true;
    for (unsigned slot = 0; slot < leftover_slots; ++slot) {
        const std::string name = slot_name(target.name, slot);
        const NameState state = name_state(target, name);
        if (state == NameState::old_file) {
            remove_name(target, name);
        }
        every_slot_taken = every_slot_taken && state != NameState::absent;
    }
    return every_slot_taken;
}

// A run's own leftovers, found by their names: the folder is read only for
// a file whose every slot name was taken (one scan of each such folder, for
// all of them in it), so that a run costs the same however many files the
// folder holds.
void remove_leftovers(std::span<const FileTarget> targets) {
    std::vector<bool> crowded(targets.size(), false);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        crowded[i] = remove_old_slots(targets[i]);
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!crowded[i]) {
            continue;
        }
        std::vector<std::string> prefixes;
        for (std::size_t k = i; k < targets.size(); ++k) {
            if (crowded[k] && targets[k].folder == targets[i].folder) {
                prefixes.push_back(temporary_prefix(targets[k].name));
                crowded[k] = false;
            }
        }
        remove_old_leftovers(targets[i], prefixes);
    }
}

// Gives the old file a second, hidden name, so that it can be put back.
// Where no second name can be made (a file system without hard links), the
// old file is moved to a hidden name only at its own rename.
void keep_old(FileTarget& target) {
    Attempt outcome = attempt_fresh_names(
        target, [&](const std::string& name) { return link_name(target, target.name, name); }, target.kept);
    if (outcome == Attempt::done && test_fails("link")) {
        remove_name(target, target.kept);
        outcome = Attempt::failed;
    }
    target.had_old = outcome != Attempt::nothing_there;
    if (outcome == Attempt::failed) {
        target.set_aside = true;
        target.kept = with_fresh_name(target, [&](const std::string& name) {
            return name_state(target, name) == NameState::absent ? Attempt::done : Attempt::name_taken;
        });
        if (target.kept.empty()) {
            target.kept = temporary_name(temporary_prefix(target.name));
        }
    }
}

// The new file over the old one.
bool move_new(FileTarget& target) {
    if (target.set_aside) {
        if (!rename_name(target, target.name, target.kept)) {
            target.kept.clear();
            return false;
        }
        test_pause("set-aside");
    }
    if (rename_name(target, target.temporary, target.name)) {
        target.temporary.clear();
        return true;
    }
    if (target.set_aside && rename_name(target, target.kept, target.name)) {
        target.kept.clear();
    }
    return false;
}

// After a failure: the old file back at its name, or nothing where there was
// nothing. A set-aside file that could not go back stays under its hidden name.
bool put_back(FileTarget& target) {
    if (!target.had_old) {
        remove_name(target, target.name);
        return true;
    }
    if (rename_name(target, target.kept, target.name)) {
        target.kept.clear();
        return true;
    }
    return false;
}

// An old file that could not be put back: its hidden name gets ".old"
// after it, which no later run takes for a leftover (where even that
// rename fails, it stays as it is).
void keep_old_copy(FileTarget& target) {
    const std::string kept = target.kept + ".old";
    if (name_state(target, kept) == NameState::absent && rename_name(target, target.kept, kept)) {
        target.kept = kept;
    }
}

}  // namespace

// What every temporary file for one path starts with: ".qd" and 6 characters
// from a hash of the path's file name, so that a run can find what an
// earlier run on the same path left, and only that.
std::string temporary_prefix(const std::string& name) {
    std::uint64_t hash = fnv1a<std::uint64_t>(name);
    std::string prefix = ".qd";
    for (int i = 0; i < 6; ++i, hash >>= 5) {
        prefix += base32[hash & 31];
    }
    return prefix;
}

bool is_leftover_name(const std::string& name, const std::string& prefix) {
    return name.size() == prefix.size() + random_characters && name.starts_with(prefix);
}

// The prefix, then "aaaaaaa" and the slot's character: as long as a name of
// chance, so that every hidden name of a file is alike.
std::string slot_name(const std::string& name, unsigned slot) {
    return temporary_prefix(name) + std::string(random_characters - 1, base32[0]) + base32[slot % 32];
}

std::string with_fresh_name(const FileTarget& target, const std::function<Attempt(const std::string& name)>& attempt) {
    std::string made;
    attempt_fresh_names(target, attempt, made);
    return made;
}

bool write_contents(const FileToWrite& file, const std::function<bool(std::span<const ByteSpan> spans)>& write) {
    if (!write(file.contents)) {
        return false;
    }
    const ContentProducer& producer = file.producer;
    if (producer.fill == nullptr) {
        return true;
    }
    if (producer.chunk.empty()) {
        return false;
    }
    for (;;) {
        const std::size_t made = test_fails("produce")
                                     ? produce_failed
                                     : producer.fill(producer.context, producer.chunk.data(), producer.chunk.size());
        if (made == 0) {
            return true;
        }
        if (made > producer.chunk.size()) {  // produce_failed, or more than there was room for
            return false;
        }
        const ByteSpan chunk{producer.chunk.data(), made};
        if (!write(std::span<const ByteSpan>(&chunk, 1))) {
            return false;
        }
    }
}

// The steps, each for every file before the next begins:
//  1. every path is checked: nothing, a file, or a link to a file or nothing;
//  2. each folder is cleared of old leftovers, once;
//  3. every new file is written whole, without a name where the system can
//     (a producer's contents chunk by chunk, as they are made);
//  4. the new files get their hidden names;
//  5. every old file but the sprite (files[0]) gets a second hidden name;
//  6. the companions, then the sprite, are renamed over their paths, each
//     path checked once more just before;
//  7. on success the hidden names of the old files go; on a failure each
//     renamed path gets its old file back (or nothing, where nothing was),
//     in the reverse order of the renames, and every hidden name goes.
// A run stopped anywhere leaves the old sprite as long as any companion is
// old, and hidden files only from step 4 to step 7.
namespace {

// Step 1: each path's folder opened, once for every folder (a file beside
// an earlier one, the same folder by its path, shares its handle, so that a
// link to the folder changed during the run cannot split the set), and the
// path checked.
void open_targets(std::span<const FileToWrite> files, std::vector<FileTarget>& targets, ReplaceResult& result) {
    for (std::size_t i = 0; i < files.size() && result.status == ReplaceStatus::replaced; ++i) {
        const FileTarget* same_folder = nullptr;
        const std::size_t start = file_name_start(files[i].path);
        for (std::size_t k = 0; k < i && same_folder == nullptr; ++k) {
            if (targets[k].folder == std::string_view(files[i].path).substr(0, start)) {
                same_folder = &targets[k];
            }
        }
        if (i == 1) {
            test_pause("opened");
        }
        if (!open_target(files[i].path, targets[i], same_folder)) {
            fail(result, ReplaceStatus::cannot_write, i);
        } else if (!replaceable(targets[i])) {
            fail(result, ReplaceStatus::not_replaceable, i);
        }
    }
}

// Steps 3 to 5: every new file written whole, then named, then every old
// file but the sprite given its second name.
void write_and_name(std::span<const FileToWrite> files, std::vector<FileTarget>& targets, ReplaceResult& result) {
    for (std::size_t i = 0; i < files.size() && result.status == ReplaceStatus::replaced; ++i) {
        if (!write_new_file(targets[i], files[i])) {
            fail(result, ReplaceStatus::cannot_write, i);
        }
    }
    for (std::size_t i = 0; i < files.size() && result.status == ReplaceStatus::replaced; ++i) {
        if (!name_new_file(targets[i])) {
            fail(result, ReplaceStatus::cannot_write, i);
        }
    }
    test_pause("named");
    for (std::size_t i = 1; i < files.size() && result.status == ReplaceStatus::replaced; ++i) {
        keep_old(targets[i]);
    }
}

// Step 6: the files in `order` renamed over their paths, each checked once
// more just before; `renamed` says which were.
void rename_all(std::vector<FileTarget>& targets, const std::vector<std::size_t>& order, std::vector<bool>& renamed,
                ReplaceResult& result) {
    for (std::size_t k = 0; k < order.size() && result.status == ReplaceStatus::replaced; ++k) {
        const std::size_t i = order[k];
        const std::string point = "rename-" + std::to_string(k + 1);
        test_pause(point.c_str());
        if (!replaceable(targets[i])) {
            fail(result, ReplaceStatus::not_replaceable, i);
        } else if (test_fails(point.c_str()) || !move_new(targets[i])) {
            fail(result, ReplaceStatus::cannot_write, i);
        } else {
            renamed[i] = true;
        }
    }
    if (result.status == ReplaceStatus::replaced) {
        test_pause("replaced");
    }
}

// Step 7: after a failure, the renamed paths put back in the reverse order
// of the renames, the file renamed last first, so that the sprite, renamed
// after every companion, is never new beside an old companion; then every
// hidden name goes but the old files that are their only copy: one that
// could not go back (kept, and named in `result`), or one set aside and
// never replaced.
void put_back_and_clean(std::vector<FileTarget>& targets, const std::vector<std::size_t>& order,
                        const std::vector<bool>& renamed, ReplaceResult& result) {
    const bool replaced = result.status == ReplaceStatus::replaced;
    result.left_new = targets.size();
    std::size_t put_backs = 0;
    for (std::size_t k = order.size(); k-- > 0;) {
        FileTarget& target = targets[order[k]];
        bool keep_hidden = target.set_aside && !renamed[order[k]];
        if (renamed[order[k]] && !replaced) {
            const std::string point = "put-back-" + std::to_string(++put_backs);
            test_pause(point.c_str());
            keep_hidden = test_fails(point.c_str()) || !put_back(target);
            if (keep_hidden && target.had_old) {
                keep_old_copy(target);
                if (result.left_new == targets.size()) {
                    result.left_new = order[k];
                    result.old_copy = target.folder + target.kept;
                }
            }
        }
        if (!target.temporary.empty()) {
            remove_name(target, target.temporary);
        }
        if (!target.kept.empty() && !keep_hidden) {
            remove_name(target, target.kept);
        }
    }
}

}  // namespace

// The steps, each for every file before the next begins:
//  1. every path is checked: nothing, a file, or a link to a file or nothing;
//  2. each folder is cleared of old leftovers, once;
//  3. every new file is written whole, without a name where the system can
//     (a producer's contents chunk by chunk, as they are made);
//  4. the new files get their hidden names;
//  5. every old file but the sprite (files[0]) gets a second hidden name;
//  6. the companions, then the sprite, are renamed over their paths, each
//     path checked once more just before;
//  7. on success the hidden names of the old files go; on a failure each
//     renamed path gets its old file back (or nothing, where nothing was),
//     in the reverse order of the renames, and every hidden name goes.
// A run stopped anywhere leaves the old sprite as long as any companion is
// old, and hidden files only from step 4 to step 7.
ReplaceResult replace_files(std::span<const FileToWrite> files) {
    const std::size_t count = files.size();
    std::vector<FileTarget> targets(count);
    ReplaceResult result;
    open_targets(files, targets, result);
    if (result.status == ReplaceStatus::replaced) {
        remove_leftovers(targets);
    }
    write_and_name(files, targets, result);
    std::vector<std::size_t> order;  // the companions, then the sprite
    for (std::size_t i = 1; i < count; ++i) {
        order.push_back(i);
    }
    order.push_back(0);
    std::vector<bool> renamed(count, false);
    rename_all(targets, order, renamed, result);
    put_back_and_clean(targets, order, renamed, result);
    // A folder's handle is closed by the target that opened it, the first
    // in its folder, after every target that shares it.
    for (std::size_t i = count; i-- > 0;) {
        close_target(targets[i]);
    }
    return result;
}

ReplaceResult replace_file(const std::string& path, std::vector<ByteSpan> contents) {
    const FileToWrite file{path, std::move(contents), {}};
    return replace_files(std::span<const FileToWrite>(&file, 1));
}
