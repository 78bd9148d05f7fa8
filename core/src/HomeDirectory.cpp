/*
 * Picks the home directory: HOME, else the user's password entry, else the root.
 */
#include "tarnwick/HomeDirectory.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarnwick {

std::string homeDirectory() {
    // An empty or relative HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

} // namespace tarnwick
