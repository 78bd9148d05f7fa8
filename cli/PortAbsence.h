#pragma once

#include "tarnwick/scan/ProcessSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick::cli {

// Why a process is never a listed server, when its kind is the reason: a container engine's
// helper or a system process. what names it for the sentence ("port 80", "process 42").
std::optional<std::string> neverListed(const ProcessSnapshot& process, const std::string& what);

// Why nothing listed listens on a port, in the same words for every command: a system
// process's port, a container engine's helper's, or nothing of the user's at all.
std::string nothingListedOn(std::uint16_t port);

} // namespace tarnwick::cli
