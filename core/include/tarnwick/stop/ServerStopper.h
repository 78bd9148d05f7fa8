#pragma once

#include "tarnwick/naming/AppContext.h"
#include "tarnwick/records/Server.h"
#include "tarnwick/scan/ProcessSnapshot.h"

#include <optional>
#include <string_view>
#include <sys/types.h>
#include <unordered_set>
#include <vector>

// Stops listed servers by signals, the way Ctrl+C in their terminal would where that is safe.
// Only servers and databases are ever signalled, and only while their pid still belongs to the
// process that was listed (same start time).
namespace tarnwick::ServerStopper {

// Leaders whose group never receives a group signal: shells, multiplexers, login, launchers.
const std::unordered_set<std::string_view>& shells();

// SIGINT to the server's group when that is safe, else SIGTERM to its process tree, children
// first. others is every listed server, hidden ones included. True when a signal was delivered.
bool stop(const Server& server, const std::vector<Server>& others);

// What a terminal's user or a service manager does next when Ctrl+C was not enough: SIGTERM to
// the same processes stop signalled, the group where that was safe, else the tree.
bool terminate(const Server& server, const std::vector<Server>& others);

// Whether the server still listens: its own process (the one listed) or one of its workers
// still holds a listening TCP socket.
bool isListening(const Server& server);

// SIGKILL to the server's process tree, children first.
bool forceStop(const Server& server);

// The process group that may receive SIGINT for this server, if any: the server's own job, led
// by the server itself or one of its ancestors.
std::optional<pid_t> interruptibleGroup(const Server& server, const std::vector<Server>& others);

// signal to the group the leader leads, sent only while that pid still leads the group and is
// the process that was read (same start time). True when delivered.
bool signalGroup(const ProcessSnapshot& leader, int signal);

// Whether a group leader is a process whose group may be interrupted as a whole: a server or a
// database of its own, never a shell, a multiplexer, a launcher, a system process or an app
// (the installed desktop applications are consulted).
bool isSafeLeader(const ProcessSnapshot& leader);
bool isSafeLeader(const ProcessSnapshot& leader, const AppContext& apps);

// Whether the server's pid still belongs to the process that was listed.
bool isSameProcess(const Server& server);

// Whether pid is this very process or one of its ancestors (the terminal, editor or session it
// runs in). Such a process is never signalled.
bool isSelfOrAncestor(pid_t pid);

} // namespace tarnwick::ServerStopper
