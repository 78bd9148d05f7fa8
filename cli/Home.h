#pragma once

#include <string>

namespace tarnwick::cli {

// The user's home directory: $HOME, else the password database's entry.
std::string homeDirectory();

} // namespace tarnwick::cli
