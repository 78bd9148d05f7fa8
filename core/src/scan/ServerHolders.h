#pragma once

#include "tarnwick/scan/Listener.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/ProcessSnapshot.h"

#include <cstddef>
#include <vector>

// Which processes holding listening sockets are one server: a process and those of its
// descendants that share a listening socket with it (a pre-fork server's workers, a reloader's
// child). Processes that share a socket without one descending from the other stay apart.
namespace tarnwick::ServerHolders {

struct Holder {
    ProcessSnapshot process;
    std::vector<Listener> listeners;
    bool mayLead = true; // false for a process that can be no server's own (a system process)
};

// Each server as indexes into holders: the leading ancestor first, then the others by pid.
// Servers come in the order of their leaders in holders. Ancestors that hold no socket are read
// through root.
std::vector<std::vector<std::size_t>> group(const std::vector<Holder>& holders,
                                            const ProcRoot& root);

} // namespace tarnwick::ServerHolders
