// The file steps that standard C++ can take alone: the folder by its path,
// each file by its full path. The portable build has them all from here and
// file_target_portable.cpp; Windows shares these and writes, renames and
// removes through its own API (file_target_windows.cpp).

#include <chrono>
#include <filesystem>
#include <system_error>

#include "file_target.h"
#include "native_path.h"
#include "path_style.h"

namespace fs = std::filesystem;

bool open_target(const std::string& path, FileTarget& target, const FileTarget*) {
    const std::size_t start = file_name_start(path);
    target.folder = path.substr(0, start);
    target.name = path.substr(start);
    return !target.name.empty();
}

bool replaceable(FileTarget& target) {
    std::error_code error;
    const fs::path path = native_path(target.folder + target.name);
    const fs::file_status link = fs::symlink_status(path, error);
    if (link.type() == fs::file_type::not_found) {
        return true;
    }
    if (error) {
        return false;
    }
    if (link.type() == fs::file_type::regular) {
        return true;
    }
    if (link.type() != fs::file_type::symlink) {
        return false;
    }
    const fs::file_status pointed = fs::status(path, error);
    return pointed.type() == fs::file_type::not_found || pointed.type() == fs::file_type::regular;
}

NameState name_state(const FileTarget& target, const std::string& name) {
    std::error_code error;
    const fs::path path = native_path(target.folder + name);
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return NameState::absent;
    }
    if (error || status.type() != fs::file_type::regular) {
        return NameState::other;
    }
    const auto written = fs::last_write_time(path, error);
    return !error && fs::file_time_type::clock::now() - written > std::chrono::seconds(leftover_age_seconds)
               ? NameState::old_file
               : NameState::other;
}

void remove_old_leftovers(const FileTarget& in_folder, std::span<const std::string> prefixes) {
    std::error_code error;
    for (fs::directory_iterator it(native_path(in_folder.folder.empty() ? "." : in_folder.folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        bool ours = false;
        for (const std::string& prefix : prefixes) {
            ours = ours || is_leftover_name(name, prefix);
        }
        // Looked at again by its name, each error telling: a file gone since
        // the folder was read has no time, which once read as the oldest, so
        // that another run's new file under the same name was removed.
        if (ours && name_state(in_folder, name) == NameState::old_file) {
            remove_name(in_folder, name);
        }
    }
}

bool name_new_file(FileTarget&) { return true; }  // named from the start

Attempt link_name(const FileTarget& target, const std::string& existing, const std::string& name) {
    const fs::path from = native_path(target.folder + existing);
    const fs::path to = native_path(target.folder + name);
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (!error) {
        return Attempt::done;
    }
    std::error_code ignored;
    if (error == std::errc::file_exists || fs::symlink_status(to, ignored).type() != fs::file_type::not_found) {
        return Attempt::name_taken;
    }
    return fs::symlink_status(from, ignored).type() == fs::file_type::not_found ? Attempt::nothing_there
                                                                                : Attempt::failed;
}

void close_target(FileTarget&) {}
