#pragma once

#include <string>

namespace tarnwick {

// The user's home directory: $HOME when it is an absolute path, else the password database's
// entry for the real user, else "/".
std::string homeDirectory();

} // namespace tarnwick
