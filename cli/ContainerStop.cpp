#include "ContainerStop.h"

#include "ServerTable.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/scan/SocketTable.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>
#include <thread>

namespace tarnwick::cli {

namespace {

constexpr std::array<double, 3> followUpSeconds{0.4, 1.2, 3.0};

std::string describe(const ContainerStop& stop) {
    return "container " + printable(stop.container.title()) + " (port " +
           std::to_string(stop.port) + ", " + stop.engine + ")";
}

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

bool stopContainers(const std::vector<ContainerStop>& stops, std::ostream& out, std::ostream& err) {
    bool failed = false;
    std::vector<ContainerStop> following;
    for (const auto& stop : stops) {
        // The engine's own stop: it ends the container, and with it the helper holding the port.
        if (DockerClient::stop(stop.container)) {
            following.push_back(stop);
        } else {
            err << "tarnwick: " << stop.engine << " did not stop " << describe(stop) << "\n";
            failed = true;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (const auto seconds : followUpSeconds) {
        if (following.empty()) break;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
        std::erase_if(following, [&](const ContainerStop& stop) {
            if (isListenedOn(stop.port)) return false;
            out << "stopped " << describe(stop) << "\n";
            return true;
        });
    }
    for (const auto& stop : following) {
        err << "tarnwick: " << describe(stop) << " stopped, yet port " << stop.port
            << " is still open\n";
        failed = true;
    }
    return !failed;
}

} // namespace tarnwick::cli
