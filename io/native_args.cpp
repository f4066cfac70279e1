/*
 * Converts the wide arguments to 8-bit texts, runs the program's body on them, and sets the
 * console's code page around that call.
 */
#include "native_args.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

#include "native_text.h"

namespace {

// GetConsoleMode fails for a file or pipe, which is the test.
bool writes_to_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

int run_with_utf8_arguments(int argc, wchar_t* argv[], ProgramBody body) {
    std::vector<std::string> texts;
    for (int i = 0; i < argc; ++i) {
        const std::wstring_view wide(argv[i]);
        texts.push_back(utf8_from_utf16(std::u16string(wide.begin(), wide.end())));
    }
    // Pointers are taken only once texts has stopped growing, since growth moves the strings.
    std::vector<const char*> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(text.c_str());
    }
    pointers.push_back(nullptr);

    // Read first, to be restored after the body returns.
    const UINT code_page = GetConsoleOutputCP();
    const bool console = writes_to_console(STD_OUTPUT_HANDLE) || writes_to_console(STD_ERROR_HANDLE);
    if (console) {
        SetConsoleOutputCP(CP_UTF8);
    }
    const int status = body(argc, pointers.data());
    if (console) {
        SetConsoleOutputCP(code_page);
    }
    return status;
}
#endif
