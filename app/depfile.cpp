/*
 * Builds the one line of a make rule, with add_name escaping every name.
 */
#include "depfile.h"

namespace {

void add_name(std::string& text, std::string_view name) {
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '#') {
            text += '\\';
        } else if (c == '$') {
            text += '$';
        }
        text += c;
    }
}

}  // namespace

std::string depfile_text(const std::vector<std::string>& targets, std::string_view prerequisite) {
    std::string text;
    for (const std::string& target : targets) {
        if (!text.empty()) {
            text += ' ';
        }
        add_name(text, target);
    }
    text += ": ";
    add_name(text, prerequisite);
    text += '\n';
    return text;
}
