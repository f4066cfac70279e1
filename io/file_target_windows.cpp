// Writing, renaming and removing through the wide-character Windows API, so
// that any name in any script works, a rename replaces the file in one step,
// and a read-only file's second name can be removed.

#include <windows.h>

#include "file_target.h"
#include "native_path.h"

bool write_new_file(FileTarget& target, const FileToWrite& contents) {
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
    const bool written = write_contents(contents, [&](std::span<const ByteSpan> spans) {
        for (const ByteSpan& span : spans) {
            for (std::size_t done = 0; done < span.size;) {
                const std::size_t left = span.size - done;
                const DWORD piece = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
                DWORD got = 0;
                if (!WriteFile(file, span.data + done, piece, &got, nullptr) || got == 0) {
                    return false;
                }
                done += got;
            }
        }
        return true;
    });
    // Windows keeps no POSIX permission bits to carry over.
    return CloseHandle(file) != 0 && written;
}

bool rename_name(const FileTarget& target, const std::string& from, const std::string& to) {
    return MoveFileExW(wide_path(target.folder + from).c_str(), wide_path(target.folder + to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

void remove_name(const FileTarget& target, const std::string& name) {
    const std::wstring path = wide_path(target.folder + name);
    if (DeleteFileW(path.c_str()) || GetLastError() != ERROR_ACCESS_DENIED) {
        return;
    }
    // Windows removes a read-only file only once the attribute is off. The
    // attribute is the file's, not the name's: a handle held across the
    // removal puts it back for the file's other names.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return;
    }
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    if (SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        DeleteFileW(path.c_str());
        FILE_BASIC_INFO info{};
        info.FileAttributes = attributes;
        SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
    }
    CloseHandle(file);
}
