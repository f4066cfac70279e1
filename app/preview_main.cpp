#include <cstdio>
#include <new>

#include "file_size_signal.h"
#include "native_args.h"
#include "preview.h"

namespace {

// The picture's buffers are allocated without throwing; this is the last
// net for any other allocation, before the preview is written.
int preview(int argc, const char* const argv[]) {
    try {
        return run_preview(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("quadrelle-preview: not enough memory\n", stderr);
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) {
    ignore_file_size_signal();
    return run_with_utf8_arguments(argc, argv, preview);
}
#else
int main(int argc, char* argv[]) {
    ignore_file_size_signal();
    return preview(argc, argv);
}
#endif
