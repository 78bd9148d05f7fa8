#pragma once

#include "tarnwick/records/Server.h"

#include <cstdint>
#include <vector>

namespace tarnwick::cli {

// The servers and containers that listen on one of ports, in the list's order. A server that
// listens on one itself comes whole; an engine only named through its containers' ports comes
// with those containers alone, and with their ports and its own.
std::vector<Server> serversOnPorts(const std::vector<Server>& servers,
                                   const std::vector<std::uint16_t>& ports);

} // namespace tarnwick::cli
