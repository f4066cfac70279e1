#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "file_to_write.h"

enum class ReplaceStatus {
    replaced,
    not_replaceable,  // a folder, a device, a named pipe, or a link to one of these
    cannot_write,     // no temporary file, a failed write, close or rename, or a producer that failed
};

struct ReplaceResult {
    ReplaceStatus status = ReplaceStatus::replaced;
    std::size_t failed = 0;  // which of the files could not be written
    // After a failure, a renamed file whose old one could not be put back:
    // which it is (files.size() for none), and where its old copy is kept
    // (its path), under a name no later run removes.
    std::size_t left_new = 0;
    std::string old_copy;
};

// Creates or replaces every file with its contents, all or nothing: each is
// written whole to a temporary file in its folder, and only when all of them
// are is each renamed over its path: files[1...] in turn, then files[0] (the
// sprite) last, so that a run stopped during the renames leaves files[0] old
// while any other file is old.
//
// - A path may hold nothing, a regular file, or a symbolic link to a regular
//   file or to nothing; the link itself is replaced, never followed.
//   Anything else is not_replaceable, checked before any byte is written and
//   again, through the folder's handle, just before the path's rename.
// - The temporary file is created exclusively (never an existing file, nor
//   one a link points to). On Linux it has no name while its bytes are
//   written (O_TMPFILE). It gets one, ".qd" and characters derived from the
//   path's file name, then a slot or chance, only once every byte of every file is
//   written, and keeps it only until the rename.
// - Until every file is in place, the old file at each path but files[0]
//   keeps a second name of the same kind (a hard link; where the file system
//   has none, the old file is moved to it just before its own rename).
// - A run killed in the renames, or anywhere in the write where a file system
//   cannot make unnamed files, leaves such hidden files behind. A later run
//   on the same path removes them once they are older than any run takes
//   (leftover_age_seconds), finding them by their names: each file tries a few
//   fixed hidden names first, and a later run looks only at those (it reads
//   the folder only where every one of them was taken).
// - Every file in one folder (by its path) is reached through one handle of
//   that folder, opened for the first of them.
// - A replaced regular file keeps its permission bits (without set-user-ID,
//   set-group-ID and sticky); a new file gets 0666 less the umask.
// - On any failure every renamed path gets its old file back (or nothing,
//   where nothing was), the hidden files are removed, and `failed` names the
//   first file that could not be written. An old file that cannot be put
//   back is never removed: it is kept beside its path, under its hidden
//   name with ".old" after it, which no later run takes for a leftover, and
//   `left_new` and `old_copy` say so.
//
// The folder is opened once and the file is reached by its name in it, so a
// path as long as the system allows works however deep the folder.
ReplaceResult replace_files(std::span<const FileToWrite> files);

// A single file.
ReplaceResult replace_file(const std::string& path, std::vector<ByteSpan> contents);
