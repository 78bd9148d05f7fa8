#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarnwick {

// What one scan of listening sockets learned, for the next one to start from: every process of
// the user it saw, which of their descriptors referred to a listening socket, and the listening
// sockets none of them held.
struct ListenerMemory {
    // A descriptor that referred to a listening socket.
    struct Holding {
        int descriptor = 0;
        std::uint64_t inode = 0;
        bool operator==(const Holding&) const = default;
    };

    // A process as last seen. The start time tells it from a later process given the same pid.
    struct Process {
        unsigned long long startTicks = 0;
        std::vector<Holding> holdings; // by descriptor
        bool operator==(const Process&) const = default;
    };

    std::uint32_t uid = 0;
    std::unordered_map<pid_t, Process> processes;
    // The user's listening sockets that no readable process held when every process was last
    // walked: one whose descriptors cannot be read may hold them.
    std::unordered_set<std::uint64_t> unheld;
    // When the descriptors of every process were last walked; absent before the first scan.
    std::optional<std::chrono::steady_clock::time_point> walkedAll;

    bool operator==(const ListenerMemory&) const = default;
};

} // namespace tarnwick
