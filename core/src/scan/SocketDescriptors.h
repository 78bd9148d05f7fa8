#pragma once

#include "tarnwick/scan/ListenerMemory.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/SocketTable.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The descriptors of a process that refer to listening sockets. Each costs one readlink: a stat
// could block on a hung network file system.
namespace tarnwick::SocketDescriptors {

// The inode of a "socket:[INODE]" link target, as /proc/PID/fd/N reads for a socket; 0 for
// anything else.
std::uint64_t socketInode(std::string_view target);

// The socket inode one descriptor refers to; 0 when it is no socket, closed, or unreadable.
std::uint64_t inode(pid_t pid, int descriptor, const ProcRoot& root);

// Every descriptor of the process whose socket is in table, by descriptor number; absent when
// its descriptors cannot be read (a process that is not dumpable, or gone). A process whose main
// thread has exited is read through one of its other threads.
std::optional<std::vector<ListenerMemory::Holding>> listening(pid_t pid, const SocketTable& table,
                                                              const ProcRoot& root);

} // namespace tarnwick::SocketDescriptors
