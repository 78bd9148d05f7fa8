#include "tarnwick/scan/IncrementalScanner.h"

#include "scan/SocketDescriptors.h"
#include "scan/UserProcesses.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <unordered_set>

namespace tarnwick::IncrementalScanner {

namespace {

using Holdings = std::vector<ListenerMemory::Holding>;

struct Seen {
    pid_t pid = 0;
    std::optional<unsigned long long> startTicks; // absent: gone, or its stat unreadable
    bool walked = false;
    bool readable = true; // whether its descriptors could be read
    Holdings holdings;
};

// The remembered descriptors, each confirmed with one readlink; absent when one no longer refers
// to its socket (closed, or reused for another file), as the process may hold it elsewhere now.
std::optional<Holdings> confirmed(pid_t pid, const Holdings& remembered, const SocketTable& table,
                                  const ProcRoot& root) {
    Holdings holdings;
    for (const auto& holding : remembered) {
        if (SocketDescriptors::inode(pid, holding.descriptor, root) != holding.inode)
            return std::nullopt;
        if (table.contains(holding.inode)) holdings.push_back(holding);
    }
    return holdings;
}

} // namespace

std::vector<Listener> scan(std::uint32_t uid, const SocketTable& table, ListenerMemory& memory,
                           std::chrono::steady_clock::time_point now, const ProcRoot& root) {
    const bool usable = memory.uid == uid && memory.walkedAll && now >= *memory.walkedAll &&
                        now - *memory.walkedAll <= fullWalkInterval;

    std::vector<Seen> seen;
    bool anyUnreadable = false;
    const auto walk = [&](Seen& process) {
        auto holdings = SocketDescriptors::listening(process.pid, table, root);
        process.walked = true;
        process.readable = holdings.has_value();
        anyUnreadable |= !process.readable;
        process.holdings = holdings ? std::move(*holdings) : Holdings{};
    };
    for (const auto pid : UserProcesses::candidates(uid, root)) {
        Seen process{pid, ProcessReader::startTicks(pid, root), false, true, {}};
        const auto known =
            usable && process.startTicks ? memory.processes.find(pid) : memory.processes.end();
        if (known != memory.processes.end() && known->second.startTicks == *process.startTicks) {
            if (auto holdings = confirmed(pid, known->second.holdings, table, root))
                process.holdings = std::move(*holdings);
            else
                walk(process);
        } else {
            walk(process);
        }
        seen.push_back(std::move(process));
    }

    std::unordered_set<std::uint64_t> held;
    for (const auto& process : seen)
        for (const auto& holding : process.holdings)
            held.insert(holding.inode);
    // Only the user's own sockets ask for a walk of every process: another user's come and go
    // without any process here to find. One that no readable process held at the last walk is
    // accounted for while a process whose descriptors cannot be read may hold it, or once a
    // second walk in a row did not find it.
    const auto accountedFor = [&](const auto& socket) {
        if (socket.second.uid != uid || held.contains(socket.first)) return true;
        const auto unheld = memory.unheld.find(socket.first);
        return unheld != memory.unheld.end() && (anyUnreadable || unheld->second >= 2);
    };
    const bool accounted = usable && std::all_of(table.begin(), table.end(), accountedFor);

    ListenerMemory next;
    next.uid = uid;
    if (accounted) {
        next.walkedAll = memory.walkedAll;
    } else {
        for (auto& process : seen)
            if (!process.walked) {
                walk(process);
                for (const auto& holding : process.holdings)
                    held.insert(holding.inode);
            }
        next.walkedAll = now;
    }
    for (const auto& [inode, socket] : table) {
        if (socket.uid != uid || held.contains(inode)) continue;
        const auto before = memory.unheld.find(inode);
        const unsigned walks = before == memory.unheld.end() ? 0 : before->second;
        if (!accounted)
            next.unheld.emplace(inode, walks + 1);
        else if (walks > 0)
            next.unheld.emplace(inode, walks);
    }

    std::vector<Listener> listeners;
    for (auto& process : seen) {
        // A process of another user is remembered too (root only sees those), so its sockets
        // count as accounted for, but it lists nothing.
        if (!process.holdings.empty() && UserProcesses::effectiveUserIs(process.pid, uid, root))
            for (const auto& holding : process.holdings) {
                const auto& socket = table.at(holding.inode);
                listeners.push_back(
                    Listener{process.pid, socket.port, socket.address, holding.inode});
            }
        // A process whose descriptors could not be read is not remembered: the next scan reads
        // it again, as it may have become readable.
        if (process.startTicks && process.readable)
            next.processes.emplace(
                process.pid,
                ListenerMemory::Process{*process.startTicks, std::move(process.holdings)});
    }
    memory = std::move(next);
    return listeners;
}

} // namespace tarnwick::IncrementalScanner
