/*
 * Filters the servers in one pass that keeps their order and leaves the input untouched. Each is
 * first judged by its own ports; only if none of those was asked for is a copy cut down to its
 * matching containers.
 */
#include "ServersOnPorts.h"

#include <algorithm>
#include <set>

namespace tarnwick::cli {

std::vector<Server> serversOnPorts(const std::vector<Server>& servers,
                                   const std::vector<std::uint16_t>& ports) {
    const std::set<std::uint16_t> asked(ports.begin(), ports.end());
    const auto listensOn = [&](const std::vector<std::uint16_t>& listening) {
        return std::any_of(listening.begin(), listening.end(),
                           [&](std::uint16_t port) { return asked.contains(port); });
    };
    std::vector<Server> found;
    for (const auto& server : servers) {
        const auto own = server.ownPorts();
        if (listensOn(own)) {
            found.push_back(server);
            continue;
        }
        Server engine = server;
        engine.containers.clear();
        // A matching container brings in all its ports, not just the one asked for: with own port
        // 2375, one container on 8080 and 8443 and another on 9090, asking for 8080 keeps 2375,
        // 8080 and 8443.
        std::set<std::uint16_t> kept(own.begin(), own.end());
        for (const auto& container : server.containers)
            if (listensOn(container.ports)) {
                engine.containers.push_back(container);
                kept.insert(container.ports.begin(), container.ports.end());
            }
        if (engine.containers.empty()) continue;
        std::erase_if(engine.ports, [&](std::uint16_t port) { return !kept.contains(port); });
        found.push_back(std::move(engine));
    }
    return found;
}

} // namespace tarnwick::cli
