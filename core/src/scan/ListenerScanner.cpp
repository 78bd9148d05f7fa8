/*
 * Joins a table of listening sockets, keyed by inode, with the socket descriptors that processes
 * hold, giving one entry per holding. The overloads without a table read a fresh one and pass it
 * on, so a caller with a table of its own saves that step. Candidates may include processes of
 * other users, which the effective user test removes. Address bytes are sorted separately into
 * any, loopback or a printed address.
 */
#include "tarnwick/scan/ListenerScanner.h"

#include "scan/SocketDescriptors.h"
#include "scan/UserProcesses.h"
#include "tarnwick/naming/Utf8.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace tarnwick::ListenerScanner {

std::vector<pid_t> userProcessIDs(std::uint32_t uid, const ProcRoot& root) {
    auto pids = UserProcesses::candidates(uid, root);
    std::erase_if(pids, [&](pid_t pid) { return !UserProcesses::effectiveUserIs(pid, uid, root); });
    return pids;
}

std::vector<Listener> listeners(pid_t pid, const SocketTable& table, const ProcRoot& root) {
    std::vector<Listener> found;
    const auto held = SocketDescriptors::listening(pid, table, root);
    // Unreadable descriptors and no listening sockets look the same to the caller: an empty list.
    if (!held) return found;
    for (const auto& holding : *held) {
        const auto& socket = table.at(holding.inode);
        found.push_back(Listener{pid, socket.port, socket.address, holding.inode});
    }
    return found;
}

std::vector<Listener> listeners(pid_t pid, const ProcRoot& root) {
    return listeners(pid, SocketTables::listening(root), root);
}

std::vector<Listener> scan(std::uint32_t uid, const ProcRoot& root) {
    return scan(uid, SocketTables::listening(root), root);
}

std::vector<Listener> scan(std::uint32_t uid, const SocketTable& table, const ProcRoot& root) {
    std::vector<Listener> all;
    if (table.empty()) return all;
    for (const auto pid : UserProcesses::candidates(uid, root)) {
        auto own = listeners(pid, table, root);
        // Holdings are looked up first, so the user test runs only for processes that have
        // something to list.
        if (own.empty() || !UserProcesses::effectiveUserIs(pid, uid, root)) continue;
        all.insert(all.end(), std::make_move_iterator(own.begin()),
                   std::make_move_iterator(own.end()));
    }
    return all;
}

ListenAddress address(bool ipv4Only, const std::array<std::uint8_t, 16>& bytes) {
    if (ipv4Only) {
        // An IPv4 address sits in the last four of the 16 bytes.
        const std::uint8_t* v4 = bytes.data() + 12;
        if (v4[0] == 0 && v4[1] == 0 && v4[2] == 0 && v4[3] == 0) return ListenAddress::any();
        if (v4[0] == 127) return ListenAddress::loopback();
        return ListenAddress::other(string(AF_INET, v4));
    }
    const auto zeroUpTo = [&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (bytes[i] != 0) return false;
        return true;
    };
    if (zeroUpTo(16)) return ListenAddress::any();
    if (zeroUpTo(15) && bytes[15] == 1) return ListenAddress::loopback();
    if (!zeroUpTo(10) || bytes[10] != 0xFF || bytes[11] != 0xFF)
        return ListenAddress::other(string(AF_INET6, bytes.data()));
    if (bytes[12] == 0 && bytes[13] == 0 && bytes[14] == 0 && bytes[15] == 0)
        return ListenAddress::any();
    if (bytes[12] == 127) return ListenAddress::loopback();
    return ListenAddress::other(string(AF_INET6, bytes.data()));
}

std::string string(int family, const void* address) {
    char buffer[INET6_ADDRSTRLEN] = {};
    if (!::inet_ntop(family, address, buffer, sizeof buffer)) return "?";
    return Utf8::repair(buffer);
}

} // namespace tarnwick::ListenerScanner
