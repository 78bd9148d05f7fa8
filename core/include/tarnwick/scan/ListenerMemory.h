#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <unordered_map>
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
    // walked, with how many walks in a row found none: one in flight between processes is
    // looked for again at once; one still unheld at a second walk is held where no walk sees it
    // (a process that cannot be read, or one in another pid namespace).
    std::unordered_map<std::uint64_t, unsigned> unheld;
    // When the descriptors of every process were last walked; absent before the first scan.
    std::optional<std::chrono::steady_clock::time_point> walkedAll;

    bool operator==(const ListenerMemory&) const = default;
};

} // namespace tarnwick
