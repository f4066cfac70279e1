/*
 * Compares the converted paths through the filesystem library; a lookup that fails answers false.
 */
#include "same_file.h"

#include <filesystem>
#include <system_error>

#include "native_path.h"

bool same_file(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(native_path(a), native_path(b), error) && !error;
}
