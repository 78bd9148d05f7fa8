/*
 * Picks the IPv4 address under which other machines on the local network can be expected to find
 * this one. local() copies the system's interface list into plain entries and frees it; choose()
 * then filters and orders them without any system call, so its result depends on its argument
 * alone.
 */
#include "tarnwick/net/NetworkAddress.h"

#include <algorithm>
#include <array>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string_view>
#include <sys/socket.h>

namespace tarnwick::NetworkAddress {

namespace {
constexpr std::array<std::string_view, 3> lanPrefixes{"en", "eth", "wl"};
// Loopback is in the mask but not in upAndRunning, so one comparison asks for the first two flags
// set and loopback clear.
constexpr unsigned wantedFlags = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;
constexpr unsigned upAndRunning = IFF_UP | IFF_RUNNING;
} // namespace

std::optional<std::string> local() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::vector<InterfaceAddress> entries;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        InterfaceAddress item{entry->ifa_name ? entry->ifa_name : "", entry->ifa_flags, AF_UNSPEC,
                              std::nullopt};
        // An interface may have no address at all; its family then stays AF_UNSPEC and choose()
        // drops it.
        if (entry->ifa_addr != nullptr) {
            item.family = entry->ifa_addr->sa_family;
            if (item.family == AF_INET) {
                std::array<char, NI_MAXHOST> host{};
                // NI_NUMERICHOST asks for the digits, which avoids a name lookup.
                if (::getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host.data(), host.size(),
                                  nullptr, 0, NI_NUMERICHOST) == 0)
                    item.text = host.data();
            }
        }
        entries.push_back(std::move(item));
    }
    ::freeifaddrs(list);
    return choose(entries);
}

std::optional<std::string> choose(const std::vector<InterfaceAddress>& entries) {
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& entry : entries) {
        if (entry.family != AF_INET || (entry.flags & wantedFlags) != upAndRunning || !entry.text)
            continue;
        // Going by name keeps wired and wireless interfaces such as enp3s0 and wlan0 and leaves
        // out bridges and tunnels such as docker0 and tun0.
        const bool lan =
            std::any_of(lanPrefixes.begin(), lanPrefixes.end(),
                        [&](std::string_view prefix) { return entry.name.starts_with(prefix); });
        // 169.254 addresses are link-local ones.
        if (!lan || entry.text->starts_with("169.254.")) continue;
        kept.emplace_back(entry.name, *entry.text);
    }
    // Sorting by name makes the choice independent of the system's order: eth0 goes before wlan0.
    // Being stable, it keeps the listed order among several addresses of one interface.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (kept.empty()) return std::nullopt;
    return kept.front().second;
}

} // namespace tarnwick::NetworkAddress
