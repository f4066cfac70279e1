#pragma once

// A write past the process's file-size limit (ulimit -f, RLIMIT_FSIZE)
// raises SIGXFSZ on a POSIX system, and that signal's default action ends
// the process at once: no message, status 128 + its number, and whatever
// was being written left half done. With the signal ignored, the write
// fails with EFBIG instead, and the run ends as any failed write does:
// its message, status 1, every old file in place. Both programs call this
// first. Where the system has no such signal it does nothing.
void ignore_file_size_signal();
