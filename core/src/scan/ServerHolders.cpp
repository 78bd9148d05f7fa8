/*
 * Sorts socket-holding processes into servers in three passes. The first finds each holder's
 * nearest ancestor that may lead and shares a socket with it, the second opens one server for
 * every holder without such an ancestor, and the third adds the remaining holders to the server at
 * the top of their chain. All passes speak of holders by index, so the input is never copied or
 * reordered.
 */
#include "scan/ServerHolders.h"

#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tarnwick::ServerHolders {

namespace {

constexpr int ancestryLimit = 64; // bounded, in case the table changes under the walk

// Inode 0 stands for an unknown socket, so two listeners that both carry 0 do not count as shared.
bool share(const Holder& a, const Holder& b) {
    return std::any_of(a.listeners.begin(), a.listeners.end(), [&](const Listener& mine) {
        return mine.inode != 0 &&
               std::any_of(b.listeners.begin(), b.listeners.end(),
                           [&](const Listener& theirs) { return theirs.inode == mine.inode; });
    });
}

} // namespace

std::vector<std::vector<std::size_t>> group(const std::vector<Holder>& holders,
                                            const ProcRoot& root) {
    std::unordered_map<pid_t, std::size_t> byPID;
    for (std::size_t i = 0; i < holders.size(); ++i)
        byPID.emplace(holders[i].process.pid, i);

    // Each holder's nearest ancestor that may lead and shares a socket with it.
    std::vector<std::ptrdiff_t> leader(holders.size(), -1);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        pid_t pid = holders[i].process.parentPID;
        for (int depth = 0; pid > 1 && depth < ancestryLimit; ++depth) {
            const auto found = byPID.find(pid);
            if (found == byPID.end()) {
                // An ancestor outside holders is still walked through: with 30 → 20 → 10, where
                // only 20 holds nothing, 30 can still find 10 as its leader.
                pid = ProcessReader::parent(pid, root).value_or(0);
                continue;
            }
            const auto& ancestor = holders[found->second];
            if (ancestor.mayLead && share(holders[i], ancestor)) {
                leader[i] = static_cast<std::ptrdiff_t>(found->second);
                break;
            }
            // A holder that may not lead or shares nothing does not end the walk; one further up
            // may still match.
            pid = ancestor.process.parentPID;
        }
    }

    std::vector<std::vector<std::size_t>> servers;
    std::unordered_map<std::size_t, std::size_t> serverOf; // top holder → its server
    const auto top = [&](std::size_t i) {
        for (int depth = 0; leader[i] >= 0 && depth < ancestryLimit; ++depth)
            i = static_cast<std::size_t>(leader[i]);
        return i;
    };
    for (std::size_t i = 0; i < holders.size(); ++i)
        if (leader[i] < 0) {
            serverOf.emplace(i, servers.size());
            servers.push_back({i});
        }
    // A separate pass, because a worker can stand before its leader in holders and needs the
    // leader's server to exist.
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if (leader[i] < 0) continue;
        const auto found = serverOf.find(top(i));
        if (found != serverOf.end())
            servers[found->second].push_back(i);
        else
            servers.push_back({i}); // a loop of parents, read while pids were reused
    }
    for (auto& members : servers)
        std::sort(members.begin() + 1, members.end(), [&](std::size_t a, std::size_t b) {
            return holders[a].process.pid < holders[b].process.pid;
        });
    return servers;
}

} // namespace tarnwick::ServerHolders
