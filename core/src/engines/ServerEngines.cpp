#include "tarnwick/scan/ProcessReader.h"
#include "tarnwick/scan/ServerScanner.h"

#include <algorithm>
#include <optional>
#include <set>

namespace tarnwick::ServerScanner {

namespace {

bool isHelper(const Server& server) {
    const auto* app = server.kind.app();
    return app && Describer::engineOfHelper(app->bundlePath, {}).has_value();
}

bool sharesPort(const Server& server, const std::set<std::uint16_t>& ports) {
    return std::any_of(server.ports.begin(), server.ports.end(),
                       [&](std::uint16_t port) { return ports.contains(port); });
}

void addPorts(Server& row, const std::vector<std::uint16_t>& ports) {
    row.ports.insert(row.ports.end(), ports.begin(), ports.end());
    std::sort(row.ports.begin(), row.ports.end());
    row.ports.erase(std::unique(row.ports.begin(), row.ports.end()), row.ports.end());
}

// The helpers as one row of the named engine, led by the first of them.
Server engineRow(const std::string& name, const std::vector<const Server*>& helpers) {
    Server row = *helpers.front();
    const auto bundlePath = row.kind.app()->bundlePath;
    row.kind = ServerKind::app(name, bundlePath, true);
    row.title = name;
    row.command.reset();
    row.projectPath = bundlePath;
    row.containers.clear();
    for (const auto* helper : helpers) {
        addPorts(row, helper->ports);
        row.isReachableFromNetwork |= helper->isReachableFromNetwork;
    }
    return row;
}

bool isReachable(std::uint16_t port, const SocketTable& listening) {
    return std::any_of(listening.begin(), listening.end(), [&](const auto& entry) {
        return entry.second.port == port && entry.second.address.isReachableFromNetwork();
    });
}

} // namespace

bool isEngineOnly(const Server& server) {
    const auto* app = server.kind.app();
    return app && !server.containers.empty() && app->bundlePath == server.containers.front().socket;
}

bool isEngine(const Server& server) {
    return isHelper(server) || isEngineOnly(server);
}

std::vector<Server> withEngines(std::vector<Server> servers,
                                const std::vector<ContainerEngine>& engines,
                                const SocketTable& listening, const ProcRoot& root) {
    std::set<std::uint16_t> held;
    for (const auto& server : servers)
        held.insert(server.ports.begin(), server.ports.end());

    // Helpers go to the first engine whose containers publish one of their ports, the others
    // to the engine their name belongs to, in list order.
    std::vector<std::vector<const Server*>> byEngine(engines.size());
    std::vector<std::pair<std::string, std::vector<const Server*>>> byName;
    std::vector<std::set<std::uint16_t>> published(engines.size());
    for (std::size_t e = 0; e < engines.size(); ++e)
        for (const auto& container : engines[e].containers)
            published[e].insert(container.ports.begin(), container.ports.end());

    std::vector<Server> rows;
    std::vector<const Server*> unmatched;
    for (const auto& server : servers) {
        if (!isHelper(server)) {
            rows.push_back(server);
            continue;
        }
        const auto engine =
            std::find_if(published.begin(), published.end(),
                         [&](const auto& ports) { return sharesPort(server, ports); });
        if (engine != published.end())
            byEngine[static_cast<std::size_t>(engine - published.begin())].push_back(&server);
        else
            unmatched.push_back(&server);
    }
    // A helper whose ports no container publishes (a container on its way out, a port the
    // listing leaves out) belongs to the one engine of its name, when just one is listed:
    // never a second row for one engine. Otherwise it is one row per engine name.
    const auto nameOfEngine = [&](std::size_t e) {
        if (!engines[e].name.empty() || byEngine[e].empty()) return engines[e].name;
        return byEngine[e].front()->kind.app()->name;
    };
    std::vector<std::string> engineNames(engines.size());
    for (std::size_t e = 0; e < engines.size(); ++e)
        engineNames[e] = nameOfEngine(e);
    for (const auto* server : unmatched) {
        const auto& name = server->kind.app()->name;
        std::optional<std::size_t> only;
        std::size_t count = 0;
        for (std::size_t e = 0; e < engines.size(); ++e)
            if (!engines[e].containers.empty() && engineNames[e] == name) {
                only = e;
                ++count;
            }
        if (count == 1) {
            byEngine[*only].push_back(server);
            continue;
        }
        auto group = std::find_if(byName.begin(), byName.end(),
                                  [&](const auto& entry) { return entry.first == name; });
        if (group == byName.end()) group = byName.insert(byName.end(), {name, {}});
        group->second.push_back(server);
    }
    for (const auto& [name, helpers] : byName)
        rows.push_back(engineRow(name, helpers));

    for (std::size_t e = 0; e < engines.size(); ++e) {
        const auto& engine = engines[e];
        std::vector<std::uint16_t> unheld;
        for (const auto port : published[e])
            if (!held.contains(port)) unheld.push_back(port);
        const bool reachable = std::any_of(unheld.begin(), unheld.end(),
                                           [&](auto port) { return isReachable(port, listening); });
        if (!byEngine[e].empty()) {
            // An engine that did not say its name is named by its helpers. Those holding its
            // containers' ports lead the row, so a stray helper joining it leaves it as it was.
            auto row = engineRow(engineNames[e], byEngine[e]);
            addPorts(row, unheld);
            row.isReachableFromNetwork |= reachable;
            rows.push_back(std::move(row));
            continue;
        }
        if (unheld.empty()) continue;
        const pid_t pid = engine.daemon.value_or(0);
        // Two sockets served by one daemon are one engine.
        const auto same = std::find_if(
            rows.begin(), rows.end(), [&](const Server& row) { return pid > 0 && row.pid == pid; });
        if (same != rows.end()) {
            addPorts(*same, unheld);
            same->isReachableFromNetwork |= reachable;
            continue;
        }
        const std::string name = engine.name.empty() ? "Docker" : engine.name;
        Server row;
        row.pid = pid;
        row.ports = unheld;
        row.isReachableFromNetwork = reachable;
        row.title = name;
        row.projectPath = engine.socket;
        row.kind = ServerKind::app(name, engine.socket, true);
        if (const auto daemon = ProcessReader::read(pid, root)) {
            row.groupID = daemon->groupID;
            row.startDate = daemon->startDate;
        }
        rows.push_back(std::move(row));
    }
    sortByPort(rows);

    std::vector<Container> containers;
    for (const auto& engine : engines)
        containers.insert(containers.end(), engine.containers.begin(), engine.containers.end());
    return attach(std::move(containers), std::move(rows));
}

} // namespace tarnwick::ServerScanner
