// Writing, renaming and removing in standard C++ alone, for the portable
// build.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "file_target.h"
#include "native_path.h"

namespace fs = std::filesystem;

bool write_new_file(FileTarget& target, const FileToWrite& contents) {
    std::FILE* file = nullptr;
    target.temporary = with_fresh_name(target, [&](const std::string& name) {
        const std::string path = target.folder + name;
        file = std::fopen(path.c_str(), "wbx");
        if (file != nullptr) {
            return Attempt::done;
        }
        std::error_code ignored;
        return fs::symlink_status(native_path(path), ignored).type() != fs::file_type::not_found ? Attempt::name_taken
                                                                                                 : Attempt::failed;
    });
    if (file == nullptr) {
        return false;
    }
    bool written = write_contents(contents, [&](std::span<const ByteSpan> spans) {
        for (const ByteSpan& span : spans) {
            if (std::fwrite(span.data, 1, span.size, file) != span.size) {
                return false;
            }
        }
        return true;
    });
    written = std::fclose(file) == 0 && written;
    // The permission bits of a regular file being replaced, without the
    // set-ID and sticky bits; a link gives none.
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(native_path(target.folder + target.name), error);
    if (written && !error && existing.type() == fs::file_type::regular) {
        fs::permissions(native_path(target.folder + target.temporary), existing.permissions() & fs::perms::all, error);
        written = !error;
    }
    return written;
}

// A file at `to` is replaced, as std::filesystem::rename promises.
bool rename_name(const FileTarget& target, const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(native_path(target.folder + from), native_path(target.folder + to), error);
    return !error;
}

void remove_name(const FileTarget& target, const std::string& name) {
    std::error_code ignored;
    fs::remove(native_path(target.folder + name), ignored);
}
