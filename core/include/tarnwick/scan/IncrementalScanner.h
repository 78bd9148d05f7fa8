#pragma once

#include "tarnwick/scan/Listener.h"
#include "tarnwick/scan/ListenerMemory.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/SocketTable.h"

#include <chrono>
#include <cstdint>
#include <vector>

// The refresh loop's scan of listening sockets: what ListenerScanner::scan finds, at a small part
// of its cost when little changed, by starting from what the previous scan learned.
namespace tarnwick::IncrementalScanner {

// Every descriptor of every process is walked again after this long: a socket one process
// handed another over a Unix socket is only found that way.
inline constexpr std::chrono::seconds fullWalkInterval{60};

// The listeners of every process whose effective user is uid, in /proc order, each process's by
// descriptor. The descriptors of a process new since memory was made are walked; a remembered
// descriptor is confirmed with one readlink, and its process walked again when it no longer
// refers to its socket; a process whose descriptors could not be read is read again at every
// scan. Every process is walked when a listening socket of uid's (as the kernel records its
// creator) has no holder found, unless the last walks found none for it twice in a row, or once
// while a process whose descriptors cannot be read is still there; when memory is empty or
// another user's; and when fullWalkInterval has passed since the last such walk. Other users'
// sockets never ask for a walk. memory becomes what this scan learned.
std::vector<Listener> scan(std::uint32_t uid, const SocketTable& table, ListenerMemory& memory,
                           std::chrono::steady_clock::time_point now,
                           const ProcRoot& root = ProcRoot::system());

} // namespace tarnwick::IncrementalScanner
