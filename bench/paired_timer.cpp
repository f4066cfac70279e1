// Times two commands against each other as whole processes, with no shell
// between: each run is a fork, an exec and a wait, its output thrown away,
// timed by the monotonic clock from before the fork to after the wait. The
// two run in turn, A B, then B A, and so on (so that neither always runs on
// the caches the other left), after one warm-up of each; the ratio A / B is
// taken pair by pair, so that a drift in the machine's speed moves both,
// and the median of the ratios is printed with their range.
//
//   paired_timer RUNS A_PROGRAM [ARG]... [--then PROGRAM [ARG]...]...
//                --vs B_PROGRAM [ARG]... [--then PROGRAM [ARG]...]...
//
// A side of several programs (--then) runs them one after the other, each
// as its own process, and stops at the first that fails. A run that fails
// ends the timer with status 1 and says which; a malformed command line
// gives status 2.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Program = std::vector<char*>;  // argv, ending in nullptr
using Side = std::vector<Program>;

// Splits ARGS at --then into programs; false if a program is empty.
bool side_of(char** first, char** last, Side& side) {
    Program program;
    for (char** arg = first; arg != last; ++arg) {
        if (std::strcmp(*arg, "--then") == 0) {
            if (program.empty()) {
                return false;
            }
            program.push_back(nullptr);
            side.push_back(program);
            program.clear();
        } else {
            program.push_back(*arg);
        }
    }
    if (program.empty()) {
        return false;
    }
    program.push_back(nullptr);
    side.push_back(program);
    return true;
}

double now_seconds() {
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) * 1e-9;
}

// Runs the program (found on the PATH unless its name has a /) with its
// output to /dev/null; true if it ended with 0.
bool run(const Program& program) {
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(program[0], program.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The seconds the side takes, or a negative number if a program failed.
double timed(const Side& side) {
    const double start = now_seconds();
    for (const Program& program : side) {
        if (!run(program)) {
            std::fprintf(stderr, "paired_timer: %s failed\n", program[0]);
            return -1;
        }
    }
    return now_seconds() - start;
}

}  // namespace

int main(int argc, char* argv[]) {
    char** vs = std::find_if(argv, argv + argc, [](const char* arg) { return std::strcmp(arg, "--vs") == 0; });
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    Side a;
    Side b;
    if (runs < 1 || vs == argv + argc || !side_of(argv + 2, vs, a) || !side_of(vs + 1, argv + argc, b)) {
        std::fprintf(stderr,
                     "usage: paired_timer RUNS A_PROGRAM [ARG]... [--then ...] --vs B_PROGRAM [ARG]... [--then ...]\n");
        return 2;
    }
    if (timed(a) < 0 || timed(b) < 0) {
        return 1;
    }
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        double time_a = 0;
        double time_b = 0;
        if (i % 2 == 0) {
            time_a = timed(a);
            time_b = time_a < 0 ? -1 : timed(b);
        } else {
            time_b = timed(b);
            time_a = time_b < 0 ? -1 : timed(a);
        }
        if (time_a < 0 || time_b < 0) {
            return 1;
        }
        ratios.push_back(time_a / time_b);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%.2f x (pairs from %.2f to %.2f)\n", ratios[ratios.size() / 2], ratios.front(), ratios.back());
    return 0;
}
