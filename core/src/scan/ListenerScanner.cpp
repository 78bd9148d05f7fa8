#include "tarnwick/scan/ListenerScanner.h"

#include "ProcDirectory.h"
#include "tarnwick/naming/Utf8.h"
#include "tarnwick/scan/ProcessReader.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::ListenerScanner {

namespace {

// /proc/PID belongs to root while its process is not dumpable, so such a process of another user
// looks like root's. Only a root caller needs the exact check, and only for processes that matter.
bool ownerMatches(int procFd, std::string_view pidName, std::uint32_t uid) {
    struct stat info {};
    char name[16] = {};
    std::memcpy(name, pidName.data(), pidName.size());
    return ::fstatat(procFd, name, &info, 0) == 0 && info.st_uid == uid;
}

bool effectiveUserIs(pid_t pid, std::uint32_t uid, const ProcRoot& root) {
    return uid != 0 || ProcessReader::effectiveUser(pid, root) == uid;
}

template <typename Visit>
void forEachCandidate(std::uint32_t uid, const ProcRoot& root, Visit visit) {
    ProcDirectory proc(root.fd(), ".");
    for (auto name = proc.next(); !name.empty(); name = proc.next()) {
        if (!ProcDirectory::isNumber(name) || !ownerMatches(root.fd(), name, uid)) continue;
        pid_t pid = 0;
        std::from_chars(name.data(), name.data() + name.size(), pid);
        visit(pid);
    }
}

std::uint64_t socketInode(std::string_view target) {
    // A socket descriptor's link reads "socket:[INODE]".
    constexpr std::string_view prefix = "socket:[";
    if (!target.starts_with(prefix) || !target.ends_with(']')) return 0;
    target.remove_prefix(prefix.size());
    target.remove_suffix(1);
    std::uint64_t inode = 0;
    const auto [end, ec] = std::from_chars(target.data(), target.data() + target.size(), inode);
    return ec == std::errc{} && end == target.data() + target.size() ? inode : 0;
}

} // namespace

std::vector<pid_t> userProcessIDs(std::uint32_t uid, const ProcRoot& root) {
    std::vector<pid_t> pids;
    forEachCandidate(uid, root, [&](pid_t pid) {
        if (effectiveUserIs(pid, uid, root)) pids.push_back(pid);
    });
    return pids;
}

std::vector<Listener> listeners(pid_t pid, const SocketTable& table, const ProcRoot& root) {
    std::vector<Listener> found;
    if (table.empty()) return found;
    const auto path = ProcRoot::relative(pid, "fd");
    ProcDirectory fds(root.fd(), path.c_str());
    char target[64];
    for (auto name = fds.next(); !name.empty(); name = fds.next()) {
        char entry[16] = {};
        if (name.size() >= sizeof entry) continue;
        std::memcpy(entry, name.data(), name.size());
        // One readlink per descriptor; a stat could block on a hung network file system.
        const auto n = ::readlinkat(fds.fd(), entry, target, sizeof target);
        if (n <= 0) continue;
        const auto inode = socketInode({target, static_cast<std::size_t>(n)});
        if (inode == 0) continue;
        if (const auto socket = table.find(inode); socket != table.end())
            found.push_back(Listener{pid, socket->second.port, socket->second.address});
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
    forEachCandidate(uid, root, [&](pid_t pid) {
        auto own = listeners(pid, table, root);
        if (own.empty() || !effectiveUserIs(pid, uid, root)) return;
        all.insert(all.end(), std::make_move_iterator(own.begin()),
                   std::make_move_iterator(own.end()));
    });
    return all;
}

ListenAddress address(bool ipv4Only, const std::array<std::uint8_t, 16>& bytes) {
    if (ipv4Only) {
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
