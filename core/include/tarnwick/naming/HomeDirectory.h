#pragma once

#include <string>

namespace tarnwick {

// The user's home directory: $HOME when it is an absolute path, else the password database's
// entry for the real user, else "/".
std::string homeDirectory();

// The path with every symbolic link resolved; empty when it cannot be resolved or is the same.
std::string resolvedPath(const std::string& path);

} // namespace tarnwick
