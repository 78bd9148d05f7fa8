#pragma once

#include "tarnwick/records/Timestamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick {

// One process as read at one moment.
struct ProcessSnapshot {
    pid_t pid = 0;
    pid_t parentPID = 0;
    pid_t groupID = 0;
    std::uint32_t uid = 0; // effective user
    std::string name;
    std::string executablePath;         // empty when unreadable
    std::vector<std::string> arguments; // argument 0 first; empty when unreadable
    std::optional<std::string> workingDirectory;
    std::optional<Timestamp> startDate;
    // The user whose login session the process descends from; absent for a process the system
    // started (the kernel's audit login uid is unset).
    std::optional<std::uint32_t> loginUID;

    bool operator==(const ProcessSnapshot&) const = default;
};

} // namespace tarnwick
