/*
 * Turns listening TCP sockets into the list of servers shown to the user. scan reads the socket
 * table once, lists the listeners, and has servers group them by process and by shared socket;
 * sockets that nobody was seen to hold then go through UnseenHolders and unseenServers, and
 * container engines are joined last. Both builders take the process tree, the file check and the
 * application index as parameters, so they can run on something other than the live system.
 */
#include "tarnwick/scan/ServerScanner.h"

#include "scan/ServerHolders.h"
#include "scan/UnseenHolders.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/scan/IncrementalScanner.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <map>
#include <unistd.h>

namespace tarnwick::ServerScanner {

// Servers with the same lowest-level key, the port, are ordered by pid, which keeps rows from
// changing places between scans; the stable sort leaves full ties in the order they came.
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
    // Needs the finished listeners: a socket counts as unseen only when no listener carries its
    // inode.
    const auto unseen = UnseenHolders::find(::getuid(), listening, listeners, ::getpid());
    if (!unseen.empty()) {
        auto more = unseenServers(unseen, home, ProcRoot::system(), Describer::fileExists, *apps);
        list.insert(list.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
        // servers returned a sorted list, but the rows appended here break that order.
        sortByPort(list);
    }
    // Without containers no engine is asked at all.
    if (!containers) return withEngines(std::move(list), {});
    return withEngines(
        std::move(list),
        DockerClient::engines(DockerClient::socketPaths(home), cancellation, listings), listening);
}

std::vector<Server> servers(const std::vector<Listener>& listeners, const std::string& home,
                            pid_t ownPID, const ProcRoot& root,
                            const Describer::FileExists& fileExists, const DesktopIndex& apps) {
    // The ordered map gives holders in ascending pid order, which makes the grouping below the
    // same for the same input.
    std::map<pid_t, std::vector<Listener>> groups;
    for (const auto& listener : listeners)
        groups[listener.pid].push_back(listener);

    std::vector<ServerHolders::Holder> holders;
    std::vector<AppContext> contexts;
    for (auto& [pid, group] : groups) {
        if (pid == ownPID) continue;
        auto process = ProcessReader::read(pid, root);
        if (!process) continue; // exited since the socket listing
        auto context = AppContext::read(*process, apps, root);
        // Context and kind must be read before the next line moves the process away.
        const bool mayLead = !Describer::kind(*process, context).isSystem();
        holders.push_back({std::move(*process), std::move(group), mayLead});
        // Pushed together with its holder, and only after every skip above, so one index fits both
        // vectors.
        contexts.push_back(std::move(context));
    }

    std::vector<Server> result;
    for (const auto& members : ServerHolders::group(holders, root)) {
        const auto lead = members.front();
        std::vector<Listener> all;
        std::vector<pid_t> workers;
        for (const auto member : members) {
            // A socket shared by a leader and two workers appears three times in all, once for
            // each holder, while a socket that only one worker holds is still counted for the
            // server.
            const auto& held = holders[member].listeners;
            all.insert(all.end(), held.begin(), held.end());
            if (member != lead) workers.push_back(holders[member].process.pid);
        }
        auto server = Server::make(holders[lead].process, all, home, fileExists, contexts[lead]);
        // Dropping a system server drops its workers with it. This can still happen after mayLead,
        // because a system process that no leader claimed forms a server of its own.
        if (server.kind.isSystem()) continue;
        server.workers = std::move(workers);
        result.push_back(std::move(server));
    }
    sortByPort(result);
    return result;
}

std::vector<Server> unseenServers(const std::vector<Listener>& unseen, const std::string& home,
                                  const ProcRoot& root, const Describer::FileExists& fileExists,
                                  const DesktopIndex& apps) {
    // Listeners without a known holder all carry pid 0 and so end up in one group, which is split
    // by port further down.
    std::map<pid_t, std::vector<Listener>> byHolder;
    for (const auto& listener : unseen)
        byHolder[listener.pid].push_back(listener);
    std::vector<Server> result;
    for (const auto& [pid, held] : byHolder) {
        // The process may have exited since it was named as holder; its sockets then take the same
        // path as those of pid 0.
        const auto process = pid > 0 ? ProcessReader::read(pid, root) : std::nullopt;
        if (process) {
            auto server = Server::make(*process, held, home, fileExists,
                                       AppContext::read(*process, apps, root));
            // The holder was deduced from being the only unreadable candidate, not seen holding
            // the socket, and the row says so.
            server.isHolderInferred = true;
            if (!server.kind.isSystem()) result.push_back(std::move(server));
            continue;
        }
        // Nothing readable holds them: one row per port, with what the socket tells.
        std::map<std::uint16_t, std::vector<Listener>> byPort;
        for (const auto& listener : held)
            byPort[listener.port].push_back(listener);
        // A program listening on port 8080 over both IPv4 and IPv6 has two sockets here but gets
        // one row.
        for (const auto& [port, same] : byPort) {
            Server server;
            server.ports = {port};
            // One address reachable from the network is enough to mark the whole row.
            for (const auto& listener : same)
                server.isReachableFromNetwork |= listener.address.isReachableFromNetwork();
            server.title = unknownHolderTitle;
            server.isHolderInferred = true;
            result.push_back(std::move(server));
        }
    }
    return result;
}

// Gives each container to the first server that listens on one of its ports. Sorting the
// containers first means that each server receives them by first port; one without ports sorts as
// 0 and matches nothing. A container that matches no server is not in the result.
std::vector<Server> attach(std::vector<Container> containers, std::vector<Server> servers) {
    const auto firstPort = [](const Container& c) { return c.ports.empty() ? 0 : c.ports.front(); };
    std::stable_sort(
        containers.begin(), containers.end(),
        [&](const Container& a, const Container& b) { return firstPort(a) < firstPort(b); });
    for (auto& container : containers) {
        const auto owner = std::find_if(servers.begin(), servers.end(), [&](const Server& server) {
            return std::any_of(
                container.ports.begin(), container.ports.end(), [&](std::uint16_t port) {
                    // The binary search relies on server.ports being in ascending order.
                    return std::binary_search(server.ports.begin(), server.ports.end(), port);
                });
        });
        if (owner != servers.end()) owner->containers.push_back(std::move(container));
    }
    return servers;
}

} // namespace tarnwick::ServerScanner
