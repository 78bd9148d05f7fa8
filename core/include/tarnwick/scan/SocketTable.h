#pragma once

#include "tarnwick/scan/ListenAddress.h"
#include "tarnwick/scan/ProcRoot.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tarnwick {

// The machine's listening TCP sockets by inode, built once per scan.
struct ListeningSocket {
    std::uint16_t port = 0; // host byte order
    ListenAddress address;
    std::uint32_t uid = 0; // who created it, as the kernel records it
    bool operator==(const ListeningSocket&) const = default;
};

using SocketTable = std::unordered_map<std::uint64_t, ListeningSocket>;

namespace SocketTables {

// Both families: a netlink sock_diag dump each, the kernel filtering on the LISTEN state; a
// family whose dump is refused is read from ROOT/net/tcp or ROOT/net/tcp6 instead. A root other
// than the system's is always read from its files.
SocketTable listening(const ProcRoot& root = ProcRoot::system());

// One sock_diag dump of AF_INET or AF_INET6 listeners; absent when the kernel refuses it.
std::optional<SocketTable> fromNetlink(int family);

// The listening rows (state 0A) of a /proc/net/tcp or /proc/net/tcp6 text.
SocketTable fromProcNet(std::string_view text, bool ipv6);

} // namespace SocketTables
} // namespace tarnwick
