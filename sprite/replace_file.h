#pragma once

#include <cstdio>
#include <string>

// Writes a file's whole contents through `produce`, which returns false when
// a write failed.
using FileProducer = bool (*)(std::FILE* file, const void* context);

// Creates or replaces `target` with what `produce` writes, all or nothing:
// the bytes go to a new temporary file beside it, every write and the close
// are checked, and only then is the temporary file renamed over the target.
// On any failure the temporary file is removed, an existing target is left
// as it was, and false is returned.
bool replace_file(const std::string& target, FileProducer produce, const void* context);
