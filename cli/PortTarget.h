#pragma once

#include "tarnwick/records/Container.h"
#include "tarnwick/records/Server.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::cli {

// The row of the list a port on the command line names: a container that publishes the port,
// reached through the engine's server, or else the server listening on it.
struct PortTarget {
    Server server; // for a container, the server of its engine
    std::optional<Container> container;
    std::uint16_t port = 0;

    // A web server or a container is opened at a URL; a database is reached at its address.
    bool isWeb() const { return container || server.isWeb(); }
    // "shop (port 3000, pid 4242)", or "container web (port 8080)".
    std::string description() const;
    // As from this computer: "http://localhost:3000", or "localhost:5432" for a database.
    std::string local() const;
    // As other devices on the local network reach it; absent when they cannot.
    std::optional<std::string> network(const std::optional<std::string>& lanAddress) const;

    // The network address from this computer's LAN address; when there is none, says why on
    // err.
    std::optional<std::string> networkOrSay(std::ostream& err) const;

    // A container that publishes port comes before the process that holds it for the engine.
    static std::optional<PortTarget> find(const std::vector<Server>& servers, std::uint16_t port);
    // Scans the user's servers and the engines' containers; when nothing is on port, says so on
    // err.
    static std::optional<PortTarget> scan(std::uint16_t port, std::ostream& err);
};

} // namespace tarnwick::cli
