/*
 * Checks the pure parts of the listener scan on fixed input: sorting addresses into any, loopback
 * and other, parsing the text of the /proc/net tables, and matching a process's descriptors with a
 * table. No live socket is involved; addresses come as 16-byte arrays, table rows as string
 * literals, and processes from a fixture directory. The three stages build on each other, as
 * parsed rows carry a classified address and are keyed by the inode that the descriptors are
 * looked up with.
 */
#include "tarnwick/scan/ListenerScanner.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

std::array<std::uint8_t, 16> ipv6(const char* text) {
    std::array<std::uint8_t, 16> bytes{};
    EXPECT_EQ(inet_pton(AF_INET6, text, bytes.data()), 1) << text;
    return bytes;
}

// An IPv4 address occupies the last four of the 16 bytes and the first twelve stay zero. Whether
// they are read as IPv4 depends on the flag passed along with them.
std::array<std::uint8_t, 16> ipv4(const char* text) {
    std::array<std::uint8_t, 16> bytes{};
    EXPECT_EQ(inet_pton(AF_INET, text, bytes.data() + 12), 1) << text;
    return bytes;
}

const ProcRoot& fixture() {
    static const ProcRoot root{TARNWICK_TEST_DATA "/proc"};
    return root;
}

} // namespace

TEST(ListenAddress, Classification) {
    const struct {
        bool ipv4Only;
        std::array<std::uint8_t, 16> bytes;
        ListenAddress expected;
    } cases[] = {
        {true, ipv4("0.0.0.0"), ListenAddress::any()},
        {true, ipv4("127.0.0.1"), ListenAddress::loopback()},
        {true, ipv4("127.0.0.5"), ListenAddress::loopback()},
        {true, ipv4("192.168.1.20"), ListenAddress::other("192.168.1.20")},
        {false, ipv6("::"), ListenAddress::any()},
        {false, ipv6("::1"), ListenAddress::loopback()},
        {false, ipv6("::ffff:127.0.0.1"), ListenAddress::loopback()},
        {false, ipv6("::ffff:0.0.0.0"), ListenAddress::any()},
        {false, ipv6("::ffff:192.168.1.20"), ListenAddress::other("::ffff:192.168.1.20")},
        {false, ipv6("fe80::1"), ListenAddress::other("fe80::1")},
        // Bytes 10 and 11 not both 0xFF: an ordinary IPv6 address, even with 127 after them.
        {false, ipv6("::fffe:7f00:1"), ListenAddress::other("::fffe:7f00:1")},
        // The IPv6 branch ignores the IPv4 text of a dual-stack socket's last four bytes.
        {false, ipv4("127.0.0.1"), ListenAddress::other("::127.0.0.1")},
    };
    for (const auto& c : cases) {
        const auto got = ListenerScanner::address(c.ipv4Only, c.bytes);
        EXPECT_EQ(got, c.expected) << ListenerScanner::string(AF_INET6, c.bytes.data());
        // Everything except loopback counts as reachable, including a specific address such as
        // fe80::1.
        EXPECT_EQ(got.isReachableFromNetwork(),
                  !std::holds_alternative<ListenAddress::Loopback>(c.expected.value));
    }
    // An address family that cannot be formatted gives a question mark instead of an empty or
    // stale text.
    EXPECT_EQ(ListenerScanner::string(12345, ipv4("1.2.3.4").data()), "?");
}

TEST(SocketTables, ProcNetRows) {
    const auto v4 = SocketTables::fromProcNet(
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt uid timeout "
        "inode\n"
        "   0: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000 1000 0 11 1\n"
        "   1: 0100007F:0BB9 0100007F:D431 01 00000000:00000000 00:00000000 00000000 1000 0 12 1\n"
        "   2: 00000000:0000 00000000:0000 0A 00000000:00000000 00:00000000 00000000 1000 0 13 1\n"
        "   3: ZZ00007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000 1000 0 14 1\n"
        "   4: truncated\n",
        false);
    ASSERT_EQ(v4.size(), 1u); // connected, port 0 and malformed rows are skipped
    // The address is printed as a little-endian word, so 0100007F is the bytes 7F 00 00 01, or
    // 127.0.0.1. The port is plain hexadecimal: 0BB8 is 11 * 256 + 184 = 3000. State 0A means
    // listening.
    EXPECT_EQ(v4.at(11), (ListeningSocket{3000, ListenAddress::loopback(), 1000}));

    // tcp6 prints each 32-bit word in host byte order.
    const auto v6 = SocketTables::fromProcNet(
        "header\n"
        "   0: 0000000000000000FFFF00001401A8C0:0050 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000 1000 0 21 1\n"
        "   1: 00000000000000000000000001000000:0051 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000 1000 0 22 1\n",
        true);
    ASSERT_EQ(v6.size(), 2u);
    EXPECT_EQ(v6.at(21), (ListeningSocket{80, ListenAddress::other("::ffff:192.168.1.20"), 1000}));
    // Only the last word is set: 01000000 becomes 00 00 00 01, which is ::1.
    EXPECT_EQ(v6.at(22), (ListeningSocket{81, ListenAddress::loopback(), 1000}));
    EXPECT_TRUE(SocketTables::fromProcNet("", false).empty());
}

TEST(ListenerScanner, FixtureDescriptorsLookedUpInTable) {
    const auto table = SocketTables::listening(fixture());
    EXPECT_EQ(table.size(), 8u);
    EXPECT_EQ(table.at(44444).address, ListenAddress::other("192.168.1.20"));
    EXPECT_EQ(table.at(12121).address, ListenAddress::other("fe80::1"));

    // fd 5 is a connected socket, fd 0 and 1 are not sockets: only listening inodes count.
    const auto found = ListenerScanner::listeners(100, table, fixture());
    // Port 3000 appears twice on purpose: the inodes and addresses differ, so both are kept as
    // separate listeners.
    const std::vector<Listener> expected{
        {100, 3000, ListenAddress::loopback(), 11111},
        {100, 8080, ListenAddress::any(), 22222},
        {100, 3000, ListenAddress::any(), 66666},
        {100, 5433, ListenAddress::loopback(), 88888},
    };
    // Directory entries come in no fixed order, so both lists are put in inode order before they
    // are compared.
    auto sorted = [](std::vector<Listener> v) {
        std::sort(v.begin(), v.end(),
                  [](const Listener& a, const Listener& b) { return a.inode < b.inode; });
        return v;
    };
    EXPECT_EQ(sorted(found), sorted(expected));
    EXPECT_TRUE(ListenerScanner::listeners(400, table, fixture()).empty()); // no fd directory
    // With an empty table no descriptor can match, even though this process has sockets open.
    EXPECT_TRUE(ListenerScanner::listeners(100, SocketTable{}, fixture()).empty());
}
