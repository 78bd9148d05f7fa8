/*
 * Turns a port number into the row it names and words that row for the commands. scan collects the
 * servers and hands them to find; the PortTarget that comes back holds copies, so it outlives the
 * list. Whether its container is set then decides if the other methods describe and address the
 * container or the server.
 */
#include "PortTarget.h"

#include "ListCommand.h"
#include "ServerTable.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/net/Addresses.h"
#include "tarnwick/net/NetworkAddress.h"
#include "tarnwick/scan/ServerScanner.h"

#include <algorithm>
#include <ostream>

namespace tarnwick::cli {

namespace {

bool has(const std::vector<std::uint16_t>& ports, std::uint16_t port) {
    return std::find(ports.begin(), ports.end(), port) != ports.end();
}

} // namespace

std::string PortTarget::description() const {
    const auto where = " (port " + std::to_string(port);
    if (container) return "container " + printable(container->title()) + where + ")";
    return printable(server.title) + where + ", pid " + std::to_string(server.pid) + ")";
}

std::string PortTarget::local() const {
    return container ? Addresses::local(*container, port) : Addresses::local(server, port);
}

std::optional<std::string> PortTarget::network(const std::optional<std::string>& lanAddress) const {
    return container ? Addresses::network(*container, server, port, lanAddress)
                     : Addresses::network(server, port, lanAddress);
}

// Two full passes, so a container in a later server still beats a direct match in an earlier one.
// With 8080 held by the engine and published by its container web, the first pass returns web,
// with the engine's server beside it.
std::optional<PortTarget> PortTarget::find(const std::vector<Server>& servers, std::uint16_t port) {
    for (const auto& server : servers)
        for (const auto& container : server.containers)
            if (has(container.ports, port)) return PortTarget{server, container, port};
    for (const auto& server : servers)
        if (has(server.ports, port)) return PortTarget{server, std::nullopt, port};
    return std::nullopt;
}

std::optional<std::string> PortTarget::networkOrSay(std::ostream& err) const {
    // Checked before the LAN address is looked up, so a loopback-only target is named as the cause
    // even on a computer with no network.
    if (!server.isReachableFromNetwork) {
        err << "tarnwick: " << description()
            << " listens on loopback only: other devices cannot reach it\n";
        return std::nullopt;
    }
    const auto lan = NetworkAddress::local();
    if (!lan) {
        err << "tarnwick: this computer has no LAN address (no IPv4 address on an Ethernet or "
               "Wi-Fi interface that is up)\n";
        return std::nullopt;
    }
    return network(lan);
}

std::optional<PortTarget> PortTarget::scan(std::uint16_t port, std::ostream& err) {
    EngineListings listings;
    auto target =
        find(ServerScanner::scan(homeDirectory(), true, nullptr, nullptr, &listings), port);
    // An engine that did not answer may run the container asked for, so this comes before the line
    // that nothing listens.
    sayWhichEnginesDidNotAnswer(listings, err);
    if (!target) err << "tarnwick: nothing of yours listens on port " << port << "\n";
    return target;
}

} // namespace tarnwick::cli
