/*
 * Builds the text under which a server or container is reached, from this machine or from the
 * network. The local and network forms share their helpers and differ in the host; the network
 * form gives nothing without a LAN address or when the server is not reachable from the network.
 */
#include "tarnwick/net/Addresses.h"

namespace tarnwick::Addresses {

namespace {

constexpr auto localHost = "localhost";

std::string containerURL(const Container& container, std::optional<std::uint16_t> port,
                         const std::string& host) {
    // A given port wins over the container's own: with ports 8080 and 9090 and none given, 8080 is
    // used. The empty test must come before front().
    const auto chosen = port ? *port : (container.ports.empty() ? 0 : container.ports.front());
    return "http://" + host + ":" + std::to_string(chosen);
}

std::string reached(const Server& server, std::optional<std::uint16_t> port,
                    const std::string& host) {
    return server.isWeb() ? server.url(port, host) : server.address(port, host);
}

} // namespace

std::string local(const Server& server, std::optional<std::uint16_t> port) {
    return reached(server, port, localHost);
}

std::optional<std::string> network(const Server& server, std::optional<std::uint16_t> port,
                                   const std::optional<std::string>& lanAddress) {
    if (!server.isReachableFromNetwork || !lanAddress) return std::nullopt;
    return reached(server, port, *lanAddress);
}

std::string local(const Container& container, std::optional<std::uint16_t> port) {
    return containerURL(container, port, localHost);
}

std::optional<std::string> network(const Container& container, const Server& engine,
                                   std::optional<std::uint16_t> port,
                                   const std::optional<std::string>& lanAddress) {
    // A container has no reachability of its own here, so its engine's decides.
    if (!engine.isReachableFromNetwork || !lanAddress) return std::nullopt;
    return containerURL(container, port, *lanAddress);
}

} // namespace tarnwick::Addresses
