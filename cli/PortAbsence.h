#pragma once

#include <cstdint>
#include <string>

namespace tarnwick::cli {

// Why nothing listed listens on a port, in the same words for every command: a system
// process's port, a container engine's helper's, or nothing of the user's at all.
std::string nothingListedOn(std::uint16_t port);

} // namespace tarnwick::cli
