#include "tarnwick/stop/ServerStopper.h"

#include "stop/PidHandle.h"
#include "tarnwick/NeverDestroyed.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace tarnwick::ServerStopper {

namespace {

// Signals the server's tree, children first. The server's own handle was taken before its
// identity was checked; each descendant is signalled only if, once held, it is still a child of
// a member of the tree.
bool signalTree(const Server& server, const PidHandle& serverHandle, int signal) {
    const auto tree = ProcessReader::tree(server.pid);
    if (tree.empty()) return false;
    bool delivered = false;
    for (const auto pid : tree) {
        if (pid == server.pid) {
            delivered |= serverHandle.send(signal);
            continue;
        }
        const PidHandle handle(pid);
        const auto parent = ProcessReader::parent(pid);
        if (!parent || std::find(tree.begin(), tree.end(), *parent) == tree.end()) continue;
        delivered |= handle.send(signal);
    }
    return delivered;
}

// The parents of pid, nearest first, up to the first process without one. Bounded, in case the
// table changes under the walk.
std::vector<pid_t> ancestors(pid_t pid) {
    std::vector<pid_t> chain;
    for (auto parent = ProcessReader::parent(pid); parent && *parent > 0 && chain.size() < 4096;
         parent = ProcessReader::parent(*parent))
        chain.push_back(*parent);
    return chain;
}

// The leader of the server's group when that group may be interrupted as a whole.
std::optional<ProcessSnapshot> interruptibleLeader(const Server& server,
                                                   const std::vector<Server>& others) {
    const pid_t group = server.groupID;
    if (group <= 1 || group == ::getpgrp()) return std::nullopt;
    const bool shared = std::any_of(others.begin(), others.end(), [&](const Server& other) {
        return other.pid != server.pid && other.groupID == group;
    });
    if (shared) return std::nullopt;
    // The group is the server's own job only when the server or one of its ancestors leads it;
    // a program that merely leads the group the server joined is no part of it.
    if (group != server.pid) {
        const auto line = ancestors(server.pid);
        if (std::find(line.begin(), line.end(), group) == line.end()) return std::nullopt;
    }
    // A group that holds this program's own line would interrupt the program or its terminal.
    for (const auto pid : ancestors(::getpid()))
        if (const auto process = ProcessReader::read(pid); process && process->groupID == group)
            return std::nullopt;
    auto leader = ProcessReader::read(group);
    if (!leader || leader->uid != ::getuid() || !isSafeLeader(*leader)) return std::nullopt;
    return leader;
}

// groupSignal to the server's group where the group may be signalled as a whole, else SIGTERM
// to its tree.
bool signalServer(const Server& server, const std::vector<Server>& others, int groupSignal) {
    if (!server.canStop() || isSelfOrAncestor(server.pid)) return false;
    const PidHandle handle(server.pid);
    if (!isSameProcess(server)) return false;
    if (const auto leader = interruptibleLeader(server, others))
        return signalGroup(*leader, groupSignal);
    return signalTree(server, handle, SIGTERM);
}

} // namespace

const std::unordered_set<std::string_view>& shells() {
    static const auto& set = neverDestroyed<std::unordered_set<std::string_view>>(
        {"zsh", "bash", "sh", "fish", "dash", "tcsh", "csh", "ksh", "nu", "login", "tmux", "screen",
         "zellij", "systemd", "-zsh", "-bash", "-sh", "-fish"});
    return set;
}

bool isSameProcess(const Server& server) {
    if (server.pid < 2) return false;
    const auto process = ProcessReader::read(server.pid);
    return process && process->startDate == server.startDate;
}

bool isSelfOrAncestor(pid_t pid) {
    if (pid == ::getpid()) return true;
    const auto line = ancestors(::getpid());
    return std::find(line.begin(), line.end(), pid) != line.end();
}

bool stop(const Server& server, const std::vector<Server>& others) {
    return signalServer(server, others, SIGINT);
}

bool terminate(const Server& server, const std::vector<Server>& others) {
    return signalServer(server, others, SIGTERM);
}

bool isListening(const Server& server) {
    // A process whose descriptors cannot be read is taken at its word while it runs.
    if (isSameProcess(server) &&
        (server.isHolderInferred || !ListenerScanner::listeners(server.pid).empty()))
        return true;
    return std::any_of(server.workers.begin(), server.workers.end(),
                       [](pid_t worker) { return !ListenerScanner::listeners(worker).empty(); });
}

bool forceStop(const Server& server) {
    if (!server.canStop() || isSelfOrAncestor(server.pid)) return false;
    const PidHandle handle(server.pid);
    if (!isSameProcess(server)) return false;
    return signalTree(server, handle, SIGKILL);
}

std::optional<pid_t> interruptibleGroup(const Server& server, const std::vector<Server>& others) {
    const auto leader = interruptibleLeader(server, others);
    return leader ? std::optional<pid_t>(leader->pid) : std::nullopt;
}

bool signalGroup(const ProcessSnapshot& leader, int signal) {
    if (leader.pid <= 1 || !leader.startDate) return false;
    // The leader could have exited and its pid gone to another group's leader since it was read.
    const auto now = ProcessReader::read(leader.pid);
    if (!now || now->groupID != leader.pid || now->startDate != leader.startDate) return false;
    return ::killpg(leader.pid, signal) == 0;
}

bool isSafeLeader(const ProcessSnapshot& leader) {
    return isSafeLeader(leader, AppContext::read(leader, *DesktopIndex::current()));
}

bool isSafeLeader(const ProcessSnapshot& leader, const AppContext& apps) {
    const auto& path = leader.executablePath.empty() ? leader.name : leader.executablePath;
    const auto last = path.substr(path.rfind('/') + 1);
    if (shells().contains(last) || shells().contains(leader.name)) return false;
    // A desktop app leading the group (an editor that started the server) is an app.
    const auto kind = Describer::kind(leader, apps);
    return kind.isServer() || kind.isDatabase();
}

} // namespace tarnwick::ServerStopper
