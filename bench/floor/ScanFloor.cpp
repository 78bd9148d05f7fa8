/*
 * Pairs processes with the TCP ports they listen on, using raw kernel interfaces. The kernel is
 * first asked over netlink for listening sockets, IPv4 and then IPv6, which fills one map from
 * socket inode to port. Then /proc is walked, and the descriptor links of the user's processes are
 * looked up in that map. The map has to be filled before the walk, since a link gives only an
 * inode.
 */
#include "floor/ScanFloor.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// Mirrors the record getdents64 writes. The name runs on past its declared single byte up to a
// null, so length, not sizeof, leads to the next record.
struct Dirent64 {
    ino64_t inode;
    off64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

void dump(int family, std::unordered_map<std::uint64_t, std::uint16_t>& sockets) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = static_cast<std::uint8_t>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    // The field is a mask with one bit per TCP state.
    message.request.idiag_states = 1u << 10; // LISTEN
    if (::send(fd, &message, sizeof message, 0) < 0) {
        ::close(fd);
        return;
    }
    alignas(nlmsghdr) static std::array<char, 64 * 1024> buffer;
    // A dump can span several datagrams, so reading goes on until the kernel's end message, an
    // error or a failed receive. Entries gathered by then are kept.
    for (bool done = false; !done;) {
        const auto n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        auto length = static_cast<unsigned>(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, length);
             h = NLMSG_NEXT(h, length)) {
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            sockets.emplace(diag->idiag_inode, ntohs(diag->id.idiag_sport));
        }
    }
    ::close(fd);
}

// Calls nest, /proc outside and one fd directory inside. Each lambda has its own type and so its
// own instantiation and buffer, which keeps the inner listing from overwriting the outer one.
template <typename Visit> void forEachEntry(int dirFd, Visit visit) {
    alignas(Dirent64) static thread_local std::array<char, 32 * 1024> buffer;
    for (;;) {
        const auto n = ::syscall(SYS_getdents64, dirFd, buffer.data(), buffer.size());
        if (n <= 0) return;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const Dirent64*>(buffer.data() + at);
            // Process and descriptor names start with a digit; this skips "." and ".." as well as
            // entries such as "self".
            if (entry->name[0] >= '0' && entry->name[0] <= '9') visit(entry->name);
            at += entry->length;
        }
    }
}

} // namespace

std::vector<std::pair<pid_t, std::uint16_t>> floorScan(std::uint32_t uid) {
    std::unordered_map<std::uint64_t, std::uint16_t> sockets;
    dump(AF_INET, sockets);
    dump(AF_INET6, sockets);
    std::vector<std::pair<pid_t, std::uint16_t>> pairs;
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return pairs;
    forEachEntry(proc, [&](const char* pidName) {
        struct stat info {};
        // A process may exit during the walk; it is then passed over.
        if (::fstatat(proc, pidName, &info, 0) != 0 || info.st_uid != uid) return;
        char path[32];
        std::snprintf(path, sizeof path, "%s/fd", pidName);
        const int fds = ::openat(proc, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0) return;
        const auto pid = static_cast<pid_t>(std::atoi(pidName));
        forEachEntry(fds, [&](const char* fdName) {
            char target[64];
            const auto n = ::readlinkat(fds, fdName, target, sizeof target - 1);
            // For "socket:[48213]" n is 14, and the number parsed from offset 8 stops at the
            // bracket.
            if (n < 9 || std::memcmp(target, "socket:[", 8) != 0) return;
            target[n] = '\0';
            const auto inode = std::strtoull(target + 8, nullptr, 10);
            if (const auto found = sockets.find(inode); found != sockets.end())
                pairs.emplace_back(pid, found->second);
        });
        ::close(fds);
    });
    ::close(proc);
    // A socket held through two descriptors appears twice.
    return pairs;
}
