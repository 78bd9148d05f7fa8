#include "scan/UnseenHolders.h"

#include "scan/SocketDescriptors.h"
#include "scan/UserProcesses.h"
#include "tarnwick/scan/ProcessReader.h"

#include <unordered_set>

namespace tarnwick::UnseenHolders {

namespace {

// The processes whose effective user is uid and whose descriptors cannot be read: one that holds
// capabilities its user lacks, or one that is not dumpable, whose /proc directory root owns.
std::vector<pid_t> unreadable(std::uint32_t uid, pid_t ownPID, const SocketTable& table,
                              const ProcRoot& root) {
    std::vector<pid_t> found;
    for (const auto pid : UserProcesses::ownedBy({uid, 0}, root))
        if (pid != ownPID && ProcessReader::effectiveUser(pid, root) == uid &&
            !SocketDescriptors::listening(pid, table, root))
            found.push_back(pid);
    return found;
}

} // namespace

std::vector<Listener> find(std::uint32_t uid, const SocketTable& table,
                           const std::vector<Listener>& seen, pid_t ownPID, const ProcRoot& root) {
    std::unordered_set<std::uint64_t> held;
    for (const auto& listener : seen)
        held.insert(listener.inode);
    std::vector<Listener> unseen;
    for (const auto& [inode, socket] : table)
        if (socket.uid == uid && !held.contains(inode))
            unseen.push_back(Listener{0, socket.port, socket.address, inode});
    // Root reads every process's descriptors: what it did not see, nothing of its holds.
    if (unseen.empty() || uid == 0) return {};
    const auto candidates = unreadable(uid, ownPID, table, root);
    if (candidates.size() == 1)
        for (auto& listener : unseen)
            listener.pid = candidates.front();
    return unseen;
}

} // namespace tarnwick::UnseenHolders
