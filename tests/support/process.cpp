/*
 * Runs the program under test, either as a child process through the shell or by calling run()
 * directly, and returns its status and both output streams as strings. The process path captures
 * into files in a temporary folder of its own and reads them back before that folder is removed;
 * the direct path captures through temporary streams. The folder helpers give a test a private
 * place to work and a listing of what ended up there.
 */
#include "process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "bitmap_fixture.h"
#include "run.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "quadrelle-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // Give back write permission that a test may have taken away.
    for (const auto& entry : fs::recursive_directory_iterator(path, error)) {
        // A folder is visited before the iterator descends into it, so its permissions are back by
        // the time its contents are read.
        if (entry.is_directory(error)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::remove_all(path, error);
}

ExampleDir::ExampleDir() { fs::copy_file(source_path("examples/rainbow.bmp"), dir.file("rainbow.bmp")); }

std::vector<std::string> list_tree(const std::string& dir) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        paths.push_back(fs::relative(entry.path(), dir).generic_string());
    }
    // Directory iteration has no specified order; sorting makes listings comparable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string source_path(const std::string& relative) { return std::string(QUADRELLE_SOURCE_DIR) + "/" + relative; }

ProcessResult run_quadrelle(const std::string& dir, const std::vector<std::string>& args,
                            const std::string& shell_prefix, const std::string& wrapper, const std::string& program) {
    // Kept apart from `dir`, so that the captured files do not appear among those the program
    // leaves there.
    TempDir capture;
    // Standard output goes through a pipe, so that a file-size limit set by
    // the prefix bears on the files the program writes, not on its report.
    std::vector<std::string> words{
        "cd",    shell_quote(dir),    "&&", "{", shell_prefix.empty() ? "true" : shell_prefix, ";",
        wrapper, shell_quote(program)};
    for (const std::string& arg : args) {
        words.push_back(shell_quote(arg));
    }
    // The echo must directly follow the program, as $? holds the status of the last command only.
    for (const std::string& word :
         {std::string("</dev/null"), std::string("2>"), shell_quote(capture.file("err")), std::string("; echo $? >"),
          shell_quote(capture.file("status")), std::string("; } | cat >"), shell_quote(capture.file("out"))}) {
        words.push_back(word);
    }
    std::string command;
    for (const std::string& word : words) {
        command.append(word).append(" ");
    }
    // This is the status of cat, or of a failed cd. A program that fails does not throw here: its
    // status comes from the file.
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("cannot run: " + command);
    }
    ProcessResult result;
    result.status = std::stoi(read_text(capture.file("status")));
    result.out = read_text(capture.file("out"));
    result.err = read_text(capture.file("err"));
    return result;
}

// ulimit -v counts in KiB: 1048576 * 1024 bytes is 1 GiB.
std::string memory_limit() { return QUADRELLE_SANITIZED ? "" : "ulimit -v 1048576"; }

std::string printed(const std::function<void(std::FILE*)>& print) {
    std::FILE* out = std::tmpfile();
    if (out == nullptr) {
        throw std::runtime_error("tmpfile failed");
    }
    print(out);
    // C requires repositioning between writing a stream and reading it; this also returns to the
    // start.
    std::rewind(out);
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, out)) > 0) {
        text.append(chunk, got);
    }
    std::fclose(out);
    return text;
}

ProcessResult run_in_process(const std::vector<std::string>& args) {
    // The pointers borrow from `args`, which outlives the call to run().
    std::vector<const char*> argv{"quadrelle"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    ProcessResult result;
    result.err = printed([&](std::FILE* err) {
        result.out =
            printed([&](std::FILE* out) { result.status = run(static_cast<int>(argv.size()), argv.data(), out, err); });
    });
    return result;
}
