#pragma once

// A program's body, given its arguments as 8-bit texts (see native_text.h).
using ProgramBody = int (*)(int argc, const char* const argv[]);

#ifdef _WIN32
// On Windows: runs `body` with the UTF-16 arguments of wmain as WTF-8, so
// that any name Windows can hold reaches the program whole, whatever the
// code page. While it runs, a console that standard output or the error
// stream writes to shows UTF-8; files and pipes get the bytes as they are.
int run_with_utf8_arguments(int argc, wchar_t* argv[], ProgramBody body);
#endif
