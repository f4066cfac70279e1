#pragma once

// Places where a test can hold a run, to see what the files look like at
// that moment. Only the tests' own build of the program (compiled with
// QUADRELLE_TEST_HOOKS) has them; in the program itself they are nothing.
//
//   QUADRELLE_PAUSE_AT=POINT   the run stops itself (SIGSTOP) at POINT
//   QUADRELLE_NAMED_TEMPORARY  temporary files are named from the start, as
//                              on a file system without O_TMPFILE
#ifdef QUADRELLE_TEST_HOOKS
#include <csignal>
#include <cstdlib>
#include <cstring>

inline void test_pause(const char* point) {
    const char* at = std::getenv("QUADRELLE_PAUSE_AT");
    if (at != nullptr && std::strcmp(at, point) == 0) {
        std::raise(SIGSTOP);
    }
}
inline bool test_wants_named_temporary() { return std::getenv("QUADRELLE_NAMED_TEMPORARY") != nullptr; }
#else
inline void test_pause(const char*) {}
inline bool test_wants_named_temporary() { return false; }
#endif
