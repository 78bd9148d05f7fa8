/*
 * Opens real sockets and forks a real child, then checks that the scanner reports just what the
 * kernel holds. The small helpers bind and listen, returning the port or 0 on failure, and filter
 * the results down to this process, since other programs of the same user may listen too. The
 * tests then compare the scan with known sockets, the netlink dump with the text files under
 * /proc/net, and the process list before and after a child ends. A scan sees only what is open at
 * that moment, so the sockets must outlive the calls that look for them.
 */
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

// A socket owned by the test, closed on scope exit.
class Socket final {
public:
    // A failed call leaves -1 here, which the destructor skips and which makes the later bind
    // fail, so listen4 and listen6 return 0.
    Socket(int family, int type) : fd_(::socket(family, type | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, and the second close could hit a number
    // already reused.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Reads to the end of the stream instead of asking for the size first, because files under /proc
// report a size of 0.
std::optional<std::string> FileText(const char* path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// With port 0 the kernel picks the number during bind, so it has to be asked for afterwards. The
// storage type has room for either address family.
std::uint16_t boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// Binds an IPv4 socket to text:port (0 picks a free port) and listens; returns the port.
std::uint16_t listen4(const Socket& s, const char* text, std::uint16_t port = 0) {
    const int on = 1;
    ::setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, text, &a.sin_addr);
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
    if (::listen(s.fd(), 4) != 0) return 0;
    return boundPort(s.fd());
}

std::uint16_t listen6(const Socket& s, const char* text, bool v6only, std::uint16_t port = 0) {
    const int flag = v6only ? 1 : 0;
    ::setsockopt(s.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &flag, sizeof flag);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    inet_pton(AF_INET6, text, &a.sin6_addr);
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
    if (::listen(s.fd(), 4) != 0) return 0;
    return boundPort(s.fd());
}

std::vector<Listener> ownListeners() {
    std::vector<Listener> own;
    for (auto& l : ListenerScanner::scan(::getuid()))
        if (l.pid == ::getpid()) own.push_back(l);
    return own;
}

// Requires a nonzero inode as well, so a listener that was reported without its socket's identity
// does not count as found.
bool has(const std::vector<Listener>& all, std::uint16_t port, const ListenAddress& address) {
    return std::any_of(all.begin(), all.end(), [&](const Listener& l) {
        return l.pid == ::getpid() && l.port == port && l.address == address && l.inode != 0;
    });
}

// Returns the first IPv4 address of an interface that is not loopback, or nothing on a machine
// without one; the caller then leaves out that part of its test.
std::optional<std::string> nonLoopbackAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::optional<std::string> found;
    for (auto* i = list; i && !found; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that check must come before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                  sizeof text);
        found = text;
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace

TEST(ListenerScannerLive, FindsExactlyTheRealListeners) {
    // The exact count further down holds only if this process starts with no listeners of its own.
    EXPECT_TRUE(ownListeners().empty());

    Socket any4(AF_INET, SOCK_STREAM), any6(AF_INET6, SOCK_STREAM);
    const auto shared = listen4(any4, "0.0.0.0");
    ASSERT_NE(shared, 0);
    ASSERT_EQ(listen6(any6, "::", true, shared), shared);

    Socket loop5(AF_INET, SOCK_STREAM), mapped(AF_INET6, SOCK_STREAM), loop6(AF_INET6, SOCK_STREAM);
    const auto loopPort = listen4(loop5, "127.0.0.5");
    const auto mappedPort = listen6(mapped, "::ffff:127.0.0.1", false);
    const auto loop6Port = listen6(loop6, "::1", true);
    ASSERT_NE(loopPort, 0);
    ASSERT_NE(mappedPort, 0);
    ASSERT_NE(loop6Port, 0);

    // Things that never count: a connected TCP socket (both ends), UDP, a Unix listener.
    Socket client(AF_INET, SOCK_STREAM), udp(AF_INET, SOCK_DGRAM), unixSocket(AF_UNIX, SOCK_STREAM);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(loopPort);
    inet_pton(AF_INET, "127.0.0.5", &target.sin_addr);
    ASSERT_EQ(::connect(client.fd(), reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    // The accepted socket has the same local port as loop5 but is connected, not listening.
    // Counting it would make the total one too high.
    const int accepted = ::accept4(loop5.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);
    sockaddr_in udpAddress{};
    udpAddress.sin_family = AF_INET;
    udpAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(udp.fd(), reinterpret_cast<sockaddr*>(&udpAddress), sizeof udpAddress), 0);
    sockaddr_un unixAddress{};
    unixAddress.sun_family = AF_UNIX; // abstract name: nothing on disk to clean up
    const std::string name = "tarnwick-test-" + std::to_string(::getpid());
    // An abstract name starts with a zero byte, which the empty initializer already put at index
    // 0, so the text goes in from index 1.
    std::memcpy(unixAddress.sun_path + 1, name.data(), name.size());
    // The length covers the family, the zero byte and the name exactly. Abstract names are not
    // ended by a nul, so passing the whole structure would make the trailing zeros part of the
    // name.
    ASSERT_EQ(::bind(unixSocket.fd(), reinterpret_cast<sockaddr*>(&unixAddress),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
              0);
    ASSERT_EQ(::listen(unixSocket.fd(), 1), 0);

    // The five are any4, any6, loop5, mapped and loop6; a LAN address adds a sixth.
    auto expectedCount = 5u;
    // Declared outside the block below so that the socket is still listening when the scan runs.
    std::optional<Socket> specific;
    std::uint16_t specificPort = 0;
    const auto lan = nonLoopbackAddress();
    if (lan) {
        specific.emplace(AF_INET, SOCK_STREAM);
        specificPort = listen4(*specific, lan->c_str());
        ASSERT_NE(specificPort, 0);
        ++expectedCount;
    }

    const auto found = ownListeners();
    EXPECT_EQ(found.size(), expectedCount);
    EXPECT_TRUE(has(found, shared, ListenAddress::any()));
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [&](auto& l) { return l.port == shared; }),
              2);
    EXPECT_TRUE(has(found, loopPort, ListenAddress::loopback()));
    EXPECT_TRUE(has(found, mappedPort, ListenAddress::loopback()));
    EXPECT_TRUE(has(found, loop6Port, ListenAddress::loopback()));
    if (lan) {
        EXPECT_TRUE(has(found, specificPort, ListenAddress::other(*lan)));
    }
    ::close(accepted);

    // The per-process listing agrees with the scan.
    EXPECT_EQ(ListenerScanner::listeners(::getpid()).size(), expectedCount);
}

TEST(ListenerScannerLive, NetlinkAgreesWithProcNet) {
    Socket a(AF_INET, SOCK_STREAM), b(AF_INET6, SOCK_STREAM);
    ASSERT_NE(listen4(a, "127.0.0.1"), 0);
    ASSERT_NE(listen6(b, "::", false), 0);
    const auto v4 = SocketTables::fromNetlink(AF_INET);
    const auto v6 = SocketTables::fromNetlink(AF_INET6);
    // Some kernels and sandboxes do not offer this dump; without it there is nothing to compare.
    if (!v4 || !v6) GTEST_SKIP() << "the kernel refuses sock_diag dumps here";
    // A socket can come or go between the two reads; ours are stable and must agree.
    SocketTable fromFiles = SocketTables::fromProcNet(*FileText("/proc/net/tcp"), false);
    fromFiles.merge(SocketTables::fromProcNet(*FileText("/proc/net/tcp6"), true));
    auto fromKernel = *v4;
    // Merging takes entries out of its source, and v6 is const, so a temporary copy is merged
    // instead.
    fromKernel.merge(SocketTable(*v6));
    for (const auto& [inode, socket] : fromKernel) {
        if (const auto it = fromFiles.find(inode); it != fromFiles.end()) {
            EXPECT_EQ(it->second, socket);
        }
    }
    // The loop passes over inodes missing from the files, so it could succeed on an empty dump;
    // this demands at least the two sockets opened above.
    EXPECT_GE(fromKernel.size(), 2u);
}

TEST(ListenerScannerLive, ProcessThatExitedContributesNothing) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Socket s(AF_INET, SOCK_STREAM);
        listen4(s, "127.0.0.1");
        ::pause();
        ::_exit(0);
    }
    // Processes are listed by user and not by socket, so the child need not have reached listen
    // yet.
    const auto pids = ListenerScanner::userProcessIDs(::getuid());
    EXPECT_NE(std::find(pids.begin(), pids.end(), child), pids.end());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped by now. Before waitpid it would still have an entry under /proc as
    // a zombie.
    EXPECT_TRUE(ListenerScanner::listeners(child).empty());
    EXPECT_FALSE(ProcessReader::read(child).has_value());
    for (const auto& l : ListenerScanner::scan(::getuid()))
        EXPECT_NE(l.pid, child);
}

TEST(ListenerScannerLive, UserProcessIDsAreThatUsersOnly) {
    const auto mine = ListenerScanner::userProcessIDs(::getuid());
    EXPECT_NE(std::find(mine.begin(), mine.end(), ::getpid()), mine.end());
    for (const auto pid : mine) {
        // A process may end between the listing and this read; it then has no user to compare and
        // is passed over.
        const auto uid = ProcessReader::effectiveUser(pid);
        if (uid) {
            EXPECT_EQ(*uid, ::getuid()) << pid;
        }
    }
    // This number fits an unsigned 32-bit uid but not a signed int, so it also covers the upper
    // half of the range.
    EXPECT_TRUE(ListenerScanner::userProcessIDs(4000000000u).empty());
}
