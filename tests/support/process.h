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

// Every file and folder below `dir`, as sorted paths relative to it.
std::vector<std::string> list_tree(const std::string& dir);

struct ProcessResult {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs the quadrelle program as a process in `dir` with the given arguments.
// `shell_prefix` runs before it in the same shell (ulimit, trap, ...).
ProcessResult run_quadrelle(const std::string& dir, const std::vector<std::string>& args,
                            const std::string& shell_prefix = "");

// Calls run() in this process, printing to a temporary file, and returns the
// status and everything printed.
ProcessResult run_in_process(const std::vector<std::string>& args);

std::string shell_quote(const std::string& text);

std::string source_path(const std::string& relative);

// Everything that `print` writes to the stream it is given.
std::string printed(const std::function<void(std::FILE*)>& print);
