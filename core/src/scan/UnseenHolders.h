#pragma once

#include "tarnwick/scan/Listener.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/SocketTable.h"

#include <cstdint>
#include <sys/types.h>
#include <vector>

// The user's listening sockets that no readable process was seen to hold: a program given a
// file capability, one that dropped its privileges after binding, or any other process that is
// not dumpable keeps its descriptors from its own user, while the kernel still records the
// socket as the user's.
namespace tarnwick::UnseenHolders {

// The sockets of table that uid created and none of seen holds, as listeners: each attributed to
// the one process of uid's whose descriptors cannot be read when there is exactly one such
// process (never ownPID), else to pid 0.
std::vector<Listener> find(std::uint32_t uid, const SocketTable& table,
                           const std::vector<Listener>& seen, pid_t ownPID,
                           const ProcRoot& root = ProcRoot::system());

} // namespace tarnwick::UnseenHolders
