#pragma once

#include "tarnwick/scan/Listener.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/SocketTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Which processes of a user listen on which TCP ports, and on which local address.
namespace tarnwick::ListenerScanner {

// Every listening TCP socket of every process whose effective user is uid, in /proc order.
std::vector<Listener> scan(std::uint32_t uid, const ProcRoot& root = ProcRoot::system());

// The same, from a socket table the caller read for this scan.
std::vector<Listener> scan(std::uint32_t uid, const SocketTable& table,
                           const ProcRoot& root = ProcRoot::system());

// The pids whose effective user is uid, in /proc order.
std::vector<pid_t> userProcessIDs(std::uint32_t uid, const ProcRoot& root = ProcRoot::system());

// The listeners of one process, looked up in a table the caller built for this scan.
std::vector<Listener> listeners(pid_t pid, const SocketTable& table,
                                const ProcRoot& root = ProcRoot::system());

// The listeners of one process, building the socket table for this one call.
std::vector<Listener> listeners(pid_t pid, const ProcRoot& root = ProcRoot::system());

// Reduces a local address to loopback, any or other. An IPv4-only socket carries its address in
// the last four bytes; any other socket is read as sixteen IPv6 bytes.
ListenAddress address(bool ipv4Only, const std::array<std::uint8_t, 16>& bytes);

// inet_ntop of family and the address bytes, "?" when it cannot be formatted.
std::string string(int family, const void* address);

} // namespace tarnwick::ListenerScanner
