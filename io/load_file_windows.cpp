// Loading a file through the wide-character Windows API.

#include <windows.h>

#include "load_file_platform.h"
#include "native_path.h"

LoadStatus read_whole_file(const char* path, FileImage& image, std::uint64_t largest) {
    // Sharing reads, writes and deletion lets the open succeed beside a program that has the file
    // open for writing.
    const HANDLE file =
        CreateFileW(wide_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LoadStatus::cannot_open;  // a folder too: it needs FILE_FLAG_BACKUP_SEMANTICS
    }
    LARGE_INTEGER size{};
    LoadStatus status = LoadStatus::cannot_open;
    // The length comes from the open handle, so it belongs to the file that is read; pipes and
    // consoles stop here and stay cannot_open.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
        status = allocate_image(image, static_cast<std::uint64_t>(size.QuadPart), largest);
    }
    std::size_t done = 0;
    while (status == LoadStatus::loaded && done < image.length) {
        const std::size_t left = image.length - done;
        // ReadFile counts in 32 bits, so 2.5 GiB arrives in pieces of at most 1 GiB.
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD got = 0;
        // No bytes before the full length means the file shrank; without this test the loop would
        // never end.
        if (!ReadFile(file, image.bytes.data.get() + done, chunk, &got, nullptr) || got == 0) {
            status = LoadStatus::cannot_open;
        }
        done += got;
    }
    CloseHandle(file);
    return status;
}
