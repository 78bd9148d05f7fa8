#pragma once

#include "tarnwick/records/Hashing.h"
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

template <> struct std::hash<tarnwick::ProcessSnapshot> {
    std::size_t operator()(const tarnwick::ProcessSnapshot& p) const noexcept {
        std::size_t seed = 0;
        tarnwick::hashField(seed, p.pid);
        tarnwick::hashField(seed, p.parentPID);
        tarnwick::hashField(seed, p.groupID);
        tarnwick::hashField(seed, p.uid);
        tarnwick::hashField(seed, p.name);
        tarnwick::hashField(seed, p.executablePath);
        tarnwick::hashField(seed, p.arguments);
        tarnwick::hashField(seed, p.workingDirectory);
        tarnwick::hashField(seed, p.startDate);
        tarnwick::hashField(seed, p.loginUID);
        return seed;
    }
};
