#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// A fresh folder holding a copy of the example picture, rainbow.bmp.
struct ExampleDir {
    ExampleDir();
    TempDir dir;
};

// Every file and folder below `dir`, as sorted paths relative to it.
std::vector<std::string> list_tree(const std::string& dir);

struct ProcessResult {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs the quadrelle program as a process in `dir` with the given arguments.
// `shell_prefix` runs before it in the same shell (ulimit, trap, ...);
// `wrapper` is a command that runs the program (setpriv ..., say);
// `program` another copy of it.
ProcessResult run_quadrelle(const std::string& dir, const std::vector<std::string>& args,
                            const std::string& shell_prefix = "", const std::string& wrapper = "",
                            const std::string& program = QUADRELLE_EXE);

// The shell prefix that limits the program's address space to 1 GiB, so that
// an allocation the file does not justify fails; empty in a sanitizer build,
// whose shadow memory reserves far more.
std::string memory_limit();

// Calls run() in this process, printing to temporary files, and returns the
// status and everything printed on either stream.
ProcessResult run_in_process(const std::vector<std::string>& args);

std::string shell_quote(const std::string& text);

std::string source_path(const std::string& relative);

// Everything that `print` writes to the stream it is given.
std::string printed(const std::function<void(std::FILE*)>& print);
