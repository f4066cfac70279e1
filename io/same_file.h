#pragma once

#include <string>

// Whether both paths name one existing file: the same device and inode on
// POSIX systems, the same volume and file id on Windows, so that links and
// other spellings of a path are seen through.
bool same_file(const std::string& a, const std::string& b);
