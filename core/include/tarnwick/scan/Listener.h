#pragma once

#include "tarnwick/scan/ListenAddress.h"

#include <cstdint>
#include <sys/types.h>

namespace tarnwick {

// One listening TCP socket of one process.
struct Listener {
    pid_t pid = 0;
    std::uint16_t port = 0; // host byte order, never 0
    ListenAddress address;
    std::uint64_t inode = 0; // the socket's; 0 when unknown. Processes sharing one are one server.

    bool operator==(const Listener&) const = default;
};

} // namespace tarnwick
