/*
 * Finds the container that publishes a port and stops it through its engine. What containerOnPort
 * returns is handed to stopContainers, which asks the engine and queues a check in following. That
 * check reads the listening sockets afresh at each call and reports the end once the port is free.
 */
#include "ContainerStop.h"

#include "ServerTable.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/scan/SocketTable.h"

#include <algorithm>
#include <ostream>

namespace tarnwick::cli {

namespace {

std::string describe(const ContainerStop& stop) {
    return "container " + printable(stop.container.title()) + " (port " +
           std::to_string(stop.port) + ", " + stop.engine + ")";
}

// Compares the port alone, so a listener on it counts whatever its address.
bool isListenedOn(std::uint16_t port) {
    const auto table = SocketTables::listening();
    return std::any_of(table.begin(), table.end(),
                       [&](const auto& entry) { return entry.second.port == port; });
}

} // namespace

std::optional<ContainerStop> containerOnPort(const std::vector<ContainerEngine>& engines,
                                             std::uint16_t port) {
    for (const auto& engine : engines)
        for (const auto& container : engine.containers)
            if (std::find(container.ports.begin(), container.ports.end(), port) !=
                container.ports.end())
                return ContainerStop{container, engine.name, port};
    return std::nullopt;
}

bool stopContainers(const std::vector<ContainerStop>& stops, std::ostream& out, std::ostream& err,
                    std::vector<FollowedStop>& following) {
    bool refused = false;
    // A refusal is reported and remembered, but the remaining containers are still tried.
    for (const auto& stop : stops) {
        // The engine's own stop: it ends the container, and with it the helper holding the port.
        if (!DockerClient::stop(stop.container)) {
            err << "tarnwick: " << stop.engine << " did not stop " << describe(stop) << "\n";
            refused = true;
            continue;
        }
        // The check runs after the loop has moved on, so it holds its own copy of stop. out is
        // held by reference and must outlive following.
        following.push_back({{StopFollowUp::Clock::now(),
                              [&out, stop] {
                                  if (isListenedOn(stop.port)) return false;
                                  out << "stopped " << describe(stop) << "\n";
                                  return true;
                              }},
                             describe(stop) + " stopped, yet port " + std::to_string(stop.port) +
                                 " is still open"});
    }
    // A port that stays open does not count here; follow reports it later.
    return !refused;
}

} // namespace tarnwick::cli
