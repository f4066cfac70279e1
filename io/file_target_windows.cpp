// Writing and renaming through the wide-character Windows API, so that any
// name in any script works and a rename replaces the file in one step.

#include <windows.h>

#include "file_target.h"
#include "native_path.h"

bool write_new_file(FileTarget& target, std::span<const ByteSpan> contents) {
    HANDLE file = INVALID_HANDLE_VALUE;
    target.temporary = with_fresh_name(target, [&](const std::string& name) {
        file = CreateFileW(wide_path(target.folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return Attempt::done;
        }
        return GetLastError() == ERROR_FILE_EXISTS ? Attempt::name_taken : Attempt::failed;
    });
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool written = true;
    for (const ByteSpan& span : contents) {
        for (std::size_t done = 0; written && done < span.size;) {
            const std::size_t left = span.size - done;
            const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
            DWORD got = 0;
            written = WriteFile(file, span.data + done, chunk, &got, nullptr) && got != 0;
            done += got;
        }
    }
    // Windows keeps no POSIX permission bits to carry over.
    return CloseHandle(file) != 0 && written;
}

bool rename_name(const FileTarget& target, const std::string& from, const std::string& to) {
    return MoveFileExW(wide_path(target.folder + from).c_str(), wide_path(target.folder + to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}
