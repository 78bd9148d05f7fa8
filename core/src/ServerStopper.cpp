/*
 * Ends a server process, either politely or by force. stop and forceStop share the same opening
 * steps: ask canStop, take a PidHandle, then confirm with isSameProcess that the pid still belongs
 * to the recorded server. stop then interrupts the whole process group if interruptibleGroup
 * allows it and otherwise sends SIGTERM through signalTree; forceStop goes straight to signalTree
 * with SIGKILL.
 */
#include "tarnwick/ServerStopper.h"

#include "PidHandle.h"
#include "tarnwick/Describer.h"
#include "tarnwick/ProcessReader.h"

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
        // Read only after the handle is taken; a parent read earlier could describe a process that
        // has since given up this pid.
        const auto parent = ProcessReader::parent(pid);
        if (!parent || std::find(tree.begin(), tree.end(), *parent) == tree.end()) continue;
        delivered |= handle.send(signal);
    }
    // True if at least one signal was delivered, even if others failed.
    return delivered;
}

} // namespace

const std::unordered_set<std::string_view>& shells() {
    static const std::unordered_set<std::string_view> set{
        "zsh",  "bash",   "sh",     "fish",    "dash",    "tcsh", "csh",   "ksh", "nu",   "login",
        "tmux", "screen", "zellij", "launchd", "systemd", "-zsh", "-bash", "-sh", "-fish"};
    return set;
}

// A pid can be reused after its process exits; the start date tells the two apart. Pids below 2
// are never a server to stop.
bool isSameProcess(const Server& server) {
    if (server.pid < 2) return false;
    const auto process = ProcessReader::read(server.pid);
    return process && process->startDate == server.startDate;
}

bool stop(const Server& server, const std::vector<Server>& others) {
    if (!server.canStop()) return false;
    // Taken before the identity check, so that the process checked and the process signalled
    // cannot differ.
    const PidHandle handle(server.pid);
    if (!isSameProcess(server)) return false;
    // SIGINT to the group is what Ctrl-C in a terminal sends.
    if (const auto group = interruptibleGroup(server, others)) return ::killpg(*group, SIGINT) == 0;
    return signalTree(server, handle, SIGTERM);
}

bool forceStop(const Server& server) {
    if (!server.canStop()) return false;
    const PidHandle handle(server.pid);
    if (!isSameProcess(server)) return false;
    return signalTree(server, handle, SIGKILL);
}

std::optional<pid_t> interruptibleGroup(const Server& server, const std::vector<Server>& others) {
    const pid_t group = server.groupID;
    // killpg takes 0 as the caller's own group, and 1 would become kill(-1), which addresses every
    // process the caller may signal. The caller's own group is excluded by number too.
    if (group <= 1 || group == ::getpgrp()) return std::nullopt;
    const bool shared = std::any_of(others.begin(), others.end(), [&](const Server& other) {
        // The list may contain the server itself, which must not count as sharing its group.
        return other.pid != server.pid && other.groupID == group;
    });
    if (shared) return std::nullopt;
    // A group's id is its leader's pid. If the leader has exited or belongs to another user, the
    // group is left alone.
    const auto leader = ProcessReader::read(group);
    if (!leader || leader->uid != ::getuid()) return std::nullopt;
    return isSafeLeader(*leader) ? std::optional<pid_t>(group) : std::nullopt;
}

bool isSafeLeader(const ProcessSnapshot& leader) {
    return isSafeLeader(leader, AppContext::read(leader, *DesktopIndex::current()));
}

bool isSafeLeader(const ProcessSnapshot& leader, const AppContext& apps) {
    const auto& path = leader.executablePath.empty() ? leader.name : leader.executablePath;
    // "/usr/bin/bash" gives "bash"; without a slash, rfind's npos plus 1 wraps to 0 and the whole
    // text is kept.
    const auto last = path.substr(path.rfind('/') + 1);
    if (shells().contains(last) || shells().contains(leader.name)) return false;
    // A desktop app leading the group (an editor that started the server) is an app.
    const auto kind = Describer::kind(leader.executablePath, leader.name, apps);
    return kind.isServer() || kind.isDatabase();
}

} // namespace tarnwick::ServerStopper
