#include "command_line.h"

#include <string_view>

namespace {

// One option: its names (0 or nullptr for none), whether it takes a value,
// and what it does with the value (false, with `error` set, when the value
// is not one it takes).
struct OptionSpec {
    char short_name;
    const char* long_name;
    bool takes_value;
    bool (*apply)(Options& options, std::string_view value, std::string& error);
};

constexpr OptionSpec option_specs[] = {
    {'o', "output", true,
     [](Options& options, std::string_view value, std::string& error) {
         if (value.empty()) {
             error = "the sprite's path after -o or --output is empty";
             return false;
         }
         options.output = std::string(value);
         return true;
     }},
    {'q', "quiet", false, [](Options& options, std::string_view, std::string&) { return options.quiet = true; }},
    {0, "strict", false, [](Options& options, std::string_view, std::string&) { return options.strict = true; }},
    {'h', "help", false, [](Options& options, std::string_view, std::string&) { return options.help = true; }},
    {0, "version", false, [](Options& options, std::string_view, std::string&) { return options.version = true; }},
};

const OptionSpec* find_short(char name) {
    for (const OptionSpec& spec : option_specs) {
        if (spec.short_name != 0 && spec.short_name == name) {
            return &spec;
        }
    }
    return nullptr;
}

const OptionSpec* find_long(std::string_view name) {
    for (const OptionSpec& spec : option_specs) {
        if (spec.long_name != nullptr && name == spec.long_name) {
            return &spec;
        }
    }
    return nullptr;
}

// Takes the option at argv[i] and its value, moving i past what it used.
// Returns false with `error` set when it cannot.
bool take_option(int argc, const char* const argv[], int& i, Options& options, std::string& error) {
    const std::string_view arg = argv[i];
    const OptionSpec* spec = nullptr;
    std::optional<std::string_view> value;
    if (arg.starts_with("--")) {
        const std::size_t equals = arg.find('=');
        spec = find_long(arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2));
        if (spec != nullptr && equals != std::string_view::npos) {
            if (!spec->takes_value) {
                error = "option '--" + std::string(spec->long_name) + "' takes no value";
                return false;
            }
            value = arg.substr(equals + 1);
        }
    } else if (arg.size() == 2) {
        spec = find_short(arg[1]);
    }
    if (spec == nullptr) {
        error = "unknown option '" + std::string(arg) + "'";
        return false;
    }
    if (spec->takes_value && !value) {
        if (i + 1 >= argc) {
            error = "option '" + std::string(arg) + "' needs a value";
            return false;
        }
        value = argv[++i];
    }
    return spec->apply(options, value.value_or(std::string_view{}), error);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const argv[]) {
    CommandLine line;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (line.file != nullptr) {
            line.mode = argv[i];
            break;
        }
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            if (!take_option(argc, argv, i, line.options, line.error)) {
                return line;
            }
        } else {
            line.file = argv[i];
        }
    }
    if (line.file == nullptr && argc > 1 && !line.options.help && !line.options.version) {
        line.error = "no FILE after the options";
    }
    return line;
}

const char* option_help() {
    return "Options, before FILE:\n"
           "  -o, --output PATH  write the sprite to PATH, instead of beside FILE\n"
           "  -q, --quiet        print nothing on standard output; a failure's message goes to\n"
           "                     standard error\n"
           "      --strict       fail when a palette entry that pixels use is not exactly a\n"
           "                     screen colour\n"
           "  -h, --help         print this help\n"
           "      --version      print the version\n"
           "  --                 end of the options (for a FILE that starts with -)\n";
}
