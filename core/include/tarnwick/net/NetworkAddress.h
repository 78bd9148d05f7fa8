#pragma once

#include <optional>
#include <string>
#include <vector>

// The IPv4 address at which another device on the local network can reach this computer.
namespace tarnwick::NetworkAddress {

// One entry of the interface list, as getifaddrs gives it.
struct InterfaceAddress {
    std::string name;
    unsigned flags = 0;              // IFF_* bits
    int family = 0;                  // AF_UNSPEC when the entry has no address
    std::optional<std::string> text; // numeric host form; absent when it could not be formatted

    bool operator==(const InterfaceAddress&) const = default;
};

// The machine's answer, absent when it has no usable LAN address.
std::optional<std::string> local();

// The choice itself: IPv4 on an Ethernet or Wi-Fi interface (en…, eth…, wl…) that is up,
// running and not loopback, never link-local; the lowest interface name wins, as plain text.
std::optional<std::string> choose(const std::vector<InterfaceAddress>& entries);

} // namespace tarnwick::NetworkAddress
