#pragma once

// Places where a test can hold a run, to see what the files look like at
// that moment, or make a step fail. Only the tests' own build of the program
// (compiled with QUADRELLE_TEST_HOOKS) has them; in the program itself they
// are nothing.
//
//   QUADRELLE_PAUSE_AT=POINT   the run stops itself (SIGSTOP) at POINT
//   QUADRELLE_FAIL_AT=POINT,.. the step at each POINT fails, as if the
//                              system refused it
//   QUADRELLE_NAMED_TEMPORARY  temporary files are named from the start, as
//                              on a file system without O_TMPFILE
//   QUADRELLE_FIRST_NAME=NAME  the first name tried for every hidden file is
//                              NAME, so that a test can have it taken
//
// The points, in the order of a run: "opened" (the sprite's folder open,
// the other files' paths not yet reached), "created", "produce" (each chunk a
// producer is asked for: failing, it is a producer that cannot make its
// bytes) and "written" (each new file), "named" (all of them), "link" (each second name of an old file:
// failing, it makes the run set the old file aside instead), "rename-1", "rename-2"... (just before each
// rename: the companions in turn, the sprite last), "set-aside" (an old
// file just moved to its hidden name, where it has no second name),
// "replaced" (all renamed, the old files' hidden names not yet removed) and,
// after a failed rename, "put-back-1", "put-back-2"... (just before each
// renamed path gets its old file back: the reverse of the renames, the one
// renamed last first; failing, the old file cannot go back).
#ifdef QUADRELLE_TEST_HOOKS
#include <csignal>
#include <cstdlib>
#include <cstring>

// Whether the variable names the point, alone or in a list split by commas.
inline bool test_point_is(const char* variable, const char* point) {
    const char* at = std::getenv(variable);
    const std::size_t length = std::strlen(point);
    for (; at != nullptr; at = std::strchr(at, ',') != nullptr ? std::strchr(at, ',') + 1 : nullptr) {
        if (std::strncmp(at, point, length) == 0 && (at[length] == '\0' || at[length] == ',')) {
            return true;
        }
    }
    return false;
}
inline void test_pause(const char* point) {
    if (test_point_is("QUADRELLE_PAUSE_AT", point)) {
        std::raise(SIGSTOP);
    }
}
inline bool test_fails(const char* point) { return test_point_is("QUADRELLE_FAIL_AT", point); }
inline bool test_wants_named_temporary() { return std::getenv("QUADRELLE_NAMED_TEMPORARY") != nullptr; }
inline const char* test_first_name() { return std::getenv("QUADRELLE_FIRST_NAME"); }
#else
inline void test_pause(const char*) {}
inline bool test_fails(const char*) { return false; }
inline bool test_wants_named_temporary() { return false; }
inline const char* test_first_name() { return nullptr; }
#endif
