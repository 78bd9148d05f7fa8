#include "tarnwick/scan/ServerScanner.h"

#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/scan/IncrementalScanner.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <map>
#include <unistd.h>

namespace tarnwick::ServerScanner {

void sortByPort(std::vector<Server>& servers) {
    std::stable_sort(servers.begin(), servers.end(), [](const Server& a, const Server& b) {
        return a.port() != b.port() ? a.port() < b.port() : a.pid < b.pid;
    });
}

std::vector<Server> scan(const std::string& home, bool containers, const Cancellation* cancellation,
                         ListenerMemory* memory, EngineListings* listings) {
    const auto apps = DesktopIndex::current();
    // One socket table serves both the listeners and the engines' reachability.
    auto listening = SocketTables::listening();
    const auto listeners = memory ? IncrementalScanner::scan(::getuid(), listening, *memory,
                                                             std::chrono::steady_clock::now())
                                  : ListenerScanner::scan(::getuid(), listening);
    auto list =
        servers(listeners, home, ::getpid(), ProcRoot::system(), Describer::fileExists, *apps);
    if (!containers) return withEngines(std::move(list), {});
    return withEngines(
        std::move(list),
        DockerClient::engines(DockerClient::socketPaths(home), cancellation, listings), listening);
}

std::vector<Server> servers(const std::vector<Listener>& listeners, const std::string& home,
                            pid_t ownPID, const ProcRoot& root,
                            const Describer::FileExists& fileExists, const DesktopIndex& apps) {
    std::map<pid_t, std::vector<Listener>> groups;
    for (const auto& listener : listeners)
        groups[listener.pid].push_back(listener);

    std::vector<Server> result;
    for (const auto& [pid, group] : groups) {
        if (pid == ownPID) continue;
        const auto process = ProcessReader::read(pid, root);
        if (!process) continue; // exited since the socket listing
        const auto context = AppContext::read(*process, apps, root);
        auto server = Server::make(*process, group, home, fileExists, context);
        if (server.kind.isSystem()) continue;
        result.push_back(std::move(server));
    }
    sortByPort(result);
    return result;
}

std::vector<Server> attach(std::vector<Container> containers, std::vector<Server> servers) {
    const auto firstPort = [](const Container& c) { return c.ports.empty() ? 0 : c.ports.front(); };
    std::stable_sort(
        containers.begin(), containers.end(),
        [&](const Container& a, const Container& b) { return firstPort(a) < firstPort(b); });
    for (auto& container : containers) {
        const auto owner = std::find_if(servers.begin(), servers.end(), [&](const Server& server) {
            return std::any_of(
                container.ports.begin(), container.ports.end(), [&](std::uint16_t port) {
                    return std::binary_search(server.ports.begin(), server.ports.end(), port);
                });
        });
        if (owner != servers.end()) owner->containers.push_back(std::move(container));
    }
    return servers;
}

} // namespace tarnwick::ServerScanner
