#pragma once

// Which system calls reach files: the POSIX ones (open, fstat, openat,
// writev...), the wide-character Windows API, or, where neither is known or
// QUADRELLE_PORTABLE_IO asks for it, standard C++ alone. Exactly one of the
// three is defined to 1.
#if defined(QUADRELLE_PORTABLE_IO)
#define QUADRELLE_IO_PORTABLE 1
#elif defined(_WIN32)
#define QUADRELLE_IO_WINDOWS 1
#elif defined(__unix__) || defined(__APPLE__)
#define QUADRELLE_IO_POSIX 1
#else
#define QUADRELLE_IO_PORTABLE 1
#endif
