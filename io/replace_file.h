#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes a file's whole contents through `produce`, which returns false when
// a write failed.
using FileProducer = bool (*)(std::FILE* file, const void* context);

// Creates or replaces `target` with what `produce` writes, all or nothing:
// the bytes go to a new temporary file in the target's folder, every write
// and the close are checked, and only then is it renamed over the target.
//
// - The temporary file has an unpredictable short name, is created
//   exclusively (never an existing file, nor one a link points to), and a
//   clash only means another name is tried. On Linux it has no name at all
//   until it is complete (O_TMPFILE), so a run that is killed leaves
//   nothing behind.
// - A replaced target keeps its permission bits; a new one gets 0666 less
//   the umask.
// - On any failure the temporary file is removed, an existing target is
//   left as it was, and false is returned.
//
// `size` is the length `produce` writes: the write buffer is no larger, so a
// small file costs no more memory than its bytes and goes out in one write.
bool replace_file(const std::string& target, std::uint64_t size, FileProducer produce, const void* context);
