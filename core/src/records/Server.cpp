#include "tarnwick/records/Server.h"

#include "tarnwick/naming/Describer.h"

#include <algorithm>

namespace tarnwick {

std::vector<std::uint16_t> Server::ownPorts() const {
    std::set<std::uint16_t> published;
    for (const auto& container : containers)
        published.insert(container.ports.begin(), container.ports.end());
    std::vector<std::uint16_t> own;
    for (const auto port : ports)
        if (!published.contains(port)) own.push_back(port);
    return own;
}

bool Server::holds(pid_t process) const {
    return process > 0 &&
           (process == pid || std::find(workers.begin(), workers.end(), process) != workers.end());
}

bool Server::isBackground() const {
    if (isHelper) return true;
    // Ports in the dynamic range are an app's ephemeral ones; a container published on one is
    // the user's choice. An engine's row with containers, or made of its helpers (which run
    // only for containers), always shows.
    if (!containers.empty()) return false;
    if (const auto* app = kind.app(); app && Describer::engineOfHelper(app->bundlePath, {}))
        return false;
    return std::all_of(ports.begin(), ports.end(), [](auto p) { return p >= dynamicPorts; });
}

std::optional<Server> Server::hiding(const std::set<std::uint16_t>& hiddenPorts) const {
    if (hiddenPorts.empty()) return *this;
    std::vector<std::uint16_t> kept;
    for (const auto port : ports)
        if (!hiddenPorts.contains(port)) kept.push_back(port);
    if (kept.empty()) return std::nullopt;
    Server copy = *this;
    copy.ports = std::move(kept);
    copy.containers.clear();
    for (const auto& container : containers)
        if (auto shown = container.hiding(hiddenPorts))
            copy.containers.push_back(std::move(*shown));
    return copy;
}

std::string Server::url(std::optional<std::uint16_t> port, const std::string& host) const {
    return "http://" + address(port, host);
}

std::string Server::address(std::optional<std::uint16_t> port, const std::string& host) const {
    return host + ":" + std::to_string(port.value_or(this->port()));
}

} // namespace tarnwick
