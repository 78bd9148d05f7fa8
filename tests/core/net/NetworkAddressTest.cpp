/*
 * Tests how one IPv4 address is chosen from a list of network interfaces, then asks the real
 * machine. The table feeds choose with made-up entries, so its results do not depend on the host,
 * while local may find nothing and skip its test.
 */
#include "tarnwick/net/NetworkAddress.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace tarnwick::NetworkAddress;

namespace {
// Both flags are needed: the table has an entry with each one alone, and neither is chosen.
constexpr unsigned up = IFF_UP | IFF_RUNNING;

InterfaceAddress v4(std::string name, std::string address, unsigned flags = up) {
    return {std::move(name), flags, AF_INET, std::move(address)};
}
} // namespace

TEST(NetworkAddress, Choice) {
    using List = std::vector<InterfaceAddress>;
    // Among usable entries the lowest name wins, whatever the list order: "en10" sorts before
    // "en2" because '1' is less than '2', and "enp3s0" comes before "eth0" and "wlp2s0". docker0,
    // tun0 and virbr0 are up and have addresses, yet are passed over.
    const struct {
        List entries;
        std::optional<std::string> expected;
    } cases[] = {
        {{v4("en5", "10.0.0.7"), v4("en0", "192.168.1.20")}, "192.168.1.20"},
        {{v4("en2", "10.0.0.3"), v4("en10", "10.0.0.2")}, "10.0.0.2"}, // plain text order
        {{v4("en0", "169.254.3.4")}, std::nullopt},
        {{v4("en0", "192.168.0.8", IFF_RUNNING), v4("en1", "192.168.0.9")}, "192.168.0.9"},
        {{v4("en0", "192.168.0.8", IFF_UP)}, std::nullopt},
        {{v4("eth0", "192.168.0.8", up | IFF_LOOPBACK)}, std::nullopt},
        {{v4("lo", "127.0.0.1", up | IFF_LOOPBACK), v4("docker0", "172.17.0.1"),
          v4("tun0", "10.8.0.2"), v4("virbr0", "192.168.122.1")},
         std::nullopt},
        {{{"en0", up, AF_INET6, "fe80::1"}, {"wlan0", up, AF_UNSPEC, std::nullopt}}, std::nullopt},
        {{{"eth0", up, AF_INET, std::nullopt}, v4("wlp2s0", "192.168.1.5")}, "192.168.1.5"},
        {{v4("wlp2s0", "192.168.1.5"), v4("eth0", "10.1.1.1"), v4("enp3s0", "10.2.2.2")},
         "10.2.2.2"},
        {{v4("eth0", "10.1.1.1"), v4("eth0", "10.1.1.2")},
         "10.1.1.1"}, // one interface keeps its order
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose(c.entries), c.expected);
}

TEST(NetworkAddress, MachineAnswerIsAUsableAddress) {
    const auto address = local();
    if (!address) GTEST_SKIP() << "no Ethernet or Wi-Fi address on this machine";
    EXPECT_FALSE(address->starts_with("127."));
    EXPECT_FALSE(address->starts_with("169.254."));
    // Three dots fit a dotted IPv4 address such as 192.168.1.5.
    EXPECT_EQ(std::count(address->begin(), address->end(), '.'), 3);
}
