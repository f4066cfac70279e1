#include "native_args.h"
#include "preview.h"

namespace {

int preview(int argc, const char* const argv[]) { return run_preview(argc, argv); }

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) { return run_with_utf8_arguments(argc, argv, preview); }
#else
int main(int argc, char* argv[]) { return preview(argc, argv); }
#endif
