#pragma once

#include <optional>
#include <string>

// The converter's command line:
//
//   quadrelle [OPTION]... FILE [MODE]
//
// Up to FILE, an argument that starts with '-' and is longer than "-" is an
// option, and "--" ends the options. The first other argument is FILE and
// the next one MODE; any further ones are ignored. An option's value is the
// next argument, or, for a long option, the text after '=' (--output=x.spr).
// Short options are not bundled and take no attached value; long options are
// not abbreviated.

struct Options {
    std::optional<std::string> output;  // -o, --output: the sprite's path
    bool quiet = false;                 // -q, --quiet
    bool strict = false;                // --strict
    bool help = false;                  // -h, --help
    bool version = false;               // --version
};

struct CommandLine {
    Options options;
    const char* file = nullptr;
    const char* mode = nullptr;
    std::string error;  // what was wrong, "" for a command line understood
};

CommandLine parse_command_line(int argc, const char* const argv[]);

// The options' lines of the help text.
const char* option_help();
