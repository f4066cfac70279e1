#include <cstdio>
#include <new>

#include "file_size_signal.h"
#include "native_args.h"
#include "run.h"

namespace {

// Every buffer that grows with the picture is allocated without throwing;
// this is the last net for any other allocation, which then ends the run
// as a buffer that could not be allocated does.
int convert(int argc, const char* const argv[]) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("Error: not enough memory!\n", stdout);
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) {
    ignore_file_size_signal();
    return run_with_utf8_arguments(argc, argv, convert);
}
#else
int main(int argc, char* argv[]) {
    ignore_file_size_signal();
    return convert(argc, argv);
}
#endif
