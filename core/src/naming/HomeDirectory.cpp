/*
 * Finds the user's home directory and resolves the symbolic links in a path.
 */
#include "tarnwick/naming/HomeDirectory.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarnwick {

std::string homeDirectory() {
    // An unset, empty or relative HOME is passed over for the password database, and "/" is the
    // last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string resolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (path.empty() || ::realpath(path.c_str(), buffer) == nullptr) return {};
    std::string resolved(buffer);
    // Empty means either that the path could not be resolved or that it already is its own real
    // path.
    return resolved == path ? std::string() : resolved;
}
} // namespace tarnwick
