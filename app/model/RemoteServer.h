#pragma once

#include "tarnwick/records/Server.h"

#include <string>

namespace tarnwick {

// A server on a remote machine, as its row acts on it: the host it was listed by and the server
// as that host's tarnwick reported it (its pid and ports are the remote's).
struct RemoteServer {
    std::string host;
    Server server;
    bool operator==(const RemoteServer&) const = default;
};

} // namespace tarnwick
