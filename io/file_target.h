#pragma once

// One file that replace_files() writes, and the steps on it that differ from
// one system to another. Each system has its own source file for them
// (file_target_posix.cpp; file_target_std.cpp, shared by the portable build
// and Windows, with file_target_portable.cpp or file_target_windows.cpp);
// the build picks one set. The names of temporary files, and the order of
// the steps, are replace_file.cpp's.

#include <functional>
#include <span>
#include <string>

#include "byte_buffer.h"
#include "file_to_write.h"

// A file on its way. Every name is a name in the folder.
struct FileTarget {
    std::string folder;          // the folder's path as given, up to its last separator; empty for the current folder
    std::string name;            // the file's name
    std::string temporary;       // the new file, once it has a name
    std::string kept;            // a second name of the old file, while the run can still put it back
    bool had_old = false;        // something was at `name` when it was kept
    bool set_aside = false;      // no second name could be made: the old file moves to `kept` at its own rename
    int folder_handle = -1;      // POSIX: the folder, open
    bool shares_folder = false;  // POSIX: folder_handle is an earlier target's, which closes it
    int file = -1;               // POSIX: the new file, open until it is named
    int old_mode = -1;           // POSIX: the permission bits of the regular file at `name` when it was checked, or -1
};

// The outcome of one attempt at a step that makes a name.
enum class Attempt { done, name_taken, nothing_there, failed };

// A leftover temporary file of this age is no longer any run's.
inline constexpr long long leftover_age_seconds = 60 * 60;

// What stands at a name in the target's folder: nothing, a regular file
// older than leftover_age_seconds (no run's any more), or anything else.
enum class NameState { absent, old_file, other };

// --- Given by replace_file.cpp -------------------------------------------

// What every temporary file (and kept old file) for `name` starts with.
std::string temporary_prefix(const std::string& name);

// Whether a name in the folder is one of ours for the file whose prefix is
// given.
bool is_leftover_name(const std::string& name, const std::string& prefix);

// The hidden names a run tries first for `name`'s files, in turn: the only
// names a later run looks at to remove what a killed run left.
inline constexpr unsigned leftover_slots = 8;
std::string slot_name(const std::string& name, unsigned slot);

// Calls `attempt` with fresh names for `target` until one is not taken, and
// returns that name; empty when every attempt failed.
std::string with_fresh_name(const FileTarget& target, const std::function<Attempt(const std::string& name)>& attempt);

// Gives the file's contents to `write`, which writes the spans it is given
// after what it wrote before and says whether it wrote them all: first the
// file's spans, then each chunk its producer makes. False as soon as a write
// or the producer fails.
bool write_contents(const FileToWrite& file, const std::function<bool(std::span<const ByteSpan> spans)>& write);

// --- Given by each system's source file ----------------------------------

// Splits the path into folder and name, and opens the folder where the
// system can; false if there is no name or no folder. With `same_folder`, a
// target already open in the same folder (by the same path), its open
// folder is shared instead: a run reaches each folder through one handle,
// whatever happens to the path meanwhile.
bool open_target(const std::string& path, FileTarget& target, const FileTarget* same_folder);

// Nothing at all, a regular file, or a symbolic link to either. On POSIX it
// also notes a regular file's permission bits, which write_new_file() gives
// the new file, so that they are not asked for again.
bool replaceable(FileTarget& target);

// What stands at `name` in the target's folder, without following a link.
NameState name_state(const FileTarget& target, const std::string& name);

// Removes every regular file in the target's folder whose name starts with
// one of the prefixes and that is older than leftover_age_seconds: one scan
// of the folder for all the files a run writes there. Only needed where
// every slot name of a file was taken, so that a run went on to names of
// chance.
void remove_old_leftovers(const FileTarget& in_folder, std::span<const std::string> prefixes);

// Writes the file's contents whole (write_contents) to a new file in the
// folder. Where the system
// can, the file has no name yet (target.file open, target.temporary empty);
// otherwise it is created under a fresh name (target.temporary) and closed.
// A replaced regular file's permission bits go over to the new one.
bool write_new_file(FileTarget& target, const FileToWrite& file);

// Gives a new file without a name its name (target.temporary), and closes it.
bool name_new_file(FileTarget& target);

// Makes `name` a second name of what is at `existing` (a link itself, not
// what it points to).
Attempt link_name(const FileTarget& target, const std::string& existing, const std::string& name);

// Renames `from` over `to`, in one step where the system can.
bool rename_name(const FileTarget& target, const std::string& from, const std::string& to);

void remove_name(const FileTarget& target, const std::string& name);

// Closes whatever of the target is still open (a shared folder is closed by
// the target that opened it).
void close_target(FileTarget& target);
