#include "native_args.h"
#include "run.h"

namespace {

int convert(int argc, const char* const argv[]) { return run(argc, argv); }

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) { return run_with_utf8_arguments(argc, argv, convert); }
#else
int main(int argc, char* argv[]) { return convert(argc, argv); }
#endif
