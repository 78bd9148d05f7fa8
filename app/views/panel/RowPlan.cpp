#include "views/panel/RowPlan.h"

#include "tarnwick/records/ServerFilter.h"
#include "tarnwick/scan/ServerScanner.h"

#include <map>

namespace tarnwick {

// Rows are told apart by their server's pid; an engine's row with containers by its socket, so a
// new daemon on the socket, or another helper leading the row, keeps the row; a server without
// a pid by its title and path.
std::string RowPlan::rowKey(const Server& server) {
    if (!server.containers.empty() && ServerScanner::isEngine(server))
        return "engine " + server.containers.front().socket;
    return server.pid > 0 ? "pid " + std::to_string(server.pid)
                          : "title " + server.title + "\n" + server.projectPath.value_or("");
}

RowPlan RowPlan::make(const std::vector<Server>& visible, const std::string& query,
                      const std::set<std::string>& expanded,
                      const std::vector<RemoteListing>& remote) {
    std::vector<std::size_t> plain, apps;
    for (std::size_t i = 0; i < visible.size(); ++i)
        if (matchesFilter(visible[i], query)) (visible[i].isApp() ? apps : plain).push_back(i);

    RowPlan plan;
    plan.hasMatches = !plain.empty() || !apps.empty();
    // A key met again in the same list gets a number, so every row has one of its own.
    std::map<std::string, int> seen;
    const auto add = [&](std::size_t index) {
        const auto& server = visible[index];
        auto key = rowKey(server);
        if (const int repeat = seen[key]++; repeat > 0) key += "\n#" + std::to_string(repeat);
        const bool isExpanded = expanded.contains(server.title);
        plan.lines.push_back({Line::Kind::Server, key, index, 0, std::nullopt, isExpanded});
        if (!isExpanded) return;
        for (std::size_t c = 0; c < server.containers.size(); ++c)
            plan.lines.push_back(
                {Line::Kind::Container, key + "\n" + server.containers[c].id, index, 0, c, false});
    };
    for (const auto index : plain)
        add(index);
    if (!plain.empty() && !apps.empty())
        plan.lines.push_back({Line::Kind::AppsHeader, {}, 0, 0, std::nullopt, false});
    for (const auto index : apps)
        add(index);

    // Keys of remote rows start with their host, so a pid met here and there is two rows.
    for (std::size_t h = 0; h < remote.size(); ++h) {
        const auto& listing = remote[h];
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i < listing.servers.size(); ++i)
            if (matchesFilter(listing.servers[i], query)) matches.push_back(i);
        if (matches.empty() && !query.empty()) continue;
        plan.hasMatches = plan.hasMatches || !matches.empty();
        const auto prefix = "remote " + listing.host;
        plan.lines.push_back({Line::Kind::HostHeader, prefix, 0, h, std::nullopt, false});
        std::map<std::string, int> hostSeen;
        for (const auto index : matches) {
            auto key = prefix + "\n" + rowKey(listing.servers[index]);
            if (const int repeat = hostSeen[key]++; repeat > 0)
                key += "\n#" + std::to_string(repeat);
            plan.lines.push_back({Line::Kind::RemoteServer, key, index, h, std::nullopt, false});
        }
    }
    return plan;
}

} // namespace tarnwick
