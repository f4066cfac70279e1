/*
 * Sets the process to ignore the signal, where the platform defines it.
 */
#include "file_size_signal.h"

#include <csignal>

void ignore_file_size_signal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
