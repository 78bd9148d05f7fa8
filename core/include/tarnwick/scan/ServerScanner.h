#pragma once

#include "tarnwick/engines/Cancellation.h"
#include "tarnwick/engines/ContainerEngine.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/DesktopIndex.h"
#include "tarnwick/records/Container.h"
#include "tarnwick/records/Server.h"
#include "tarnwick/scan/Listener.h"
#include "tarnwick/scan/ListenerMemory.h"
#include "tarnwick/scan/ProcRoot.h"
#include "tarnwick/scan/SocketTable.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Turns the machine's listening sockets into the sorted list of servers the panel shows.
namespace tarnwick::ServerScanner {

// Every server of the current user, sorted by main port then pid, each container engine's
// helpers as one row of that engine; with containers, the running containers of the local
// engines hang under the servers that publish their ports, and an engine whose published ports
// no process of the user holds gets a row of its own. A cancellation ends the engines'
// exchanges at once. With a memory, the listeners are found by IncrementalScanner, starting from
// what the memory holds and leaving in it what this scan learned; the servers are the same.
std::vector<Server> scan(const std::string& home, bool containers,
                         const Cancellation* cancellation = nullptr,
                         ListenerMemory* memory = nullptr);

// The servers of a flat listener list: grouped by pid, each process read once and classified
// with the installed desktop applications, the own process and system processes left out,
// sorted by main port then pid. An engine's helpers are still one server each here.
std::vector<Server> servers(const std::vector<Listener>& listeners, const std::string& home,
                            pid_t ownPID, const ProcRoot& root = ProcRoot::system(),
                            const Describer::FileExists& fileExists = Describer::fileExists,
                            const DesktopIndex& apps = DesktopIndex::none());

// One row per container engine. Helpers that hold ports an engine's containers publish become
// one row named after that engine (by the helpers when the engine gave no name; "Docker" for an
// unnamed engine without helpers); other helpers one row per engine they belong to by name.
// The first helper (lowest main port, then pid) gives the row its pid, group, start and bundle.
// Ports of an engine's containers that no listed process holds join the engine's row; an engine
// without helpers gets a row of its own, with its daemon's pid and its socket as bundle, and is
// reachable from the network when a listening socket in listening says so. The engines'
// containers are then attached. Sorted by main port then pid.
std::vector<Server> withEngines(std::vector<Server> servers,
                                const std::vector<ContainerEngine>& engines,
                                const SocketTable& listening = {},
                                const ProcRoot& root = ProcRoot::system());

// Whether a row stands for a container engine.
bool isEngine(const Server& server);

// Whether a row was made from an engine's socket alone: no process of the user holds its ports.
bool isEngineOnly(const Server& server);

// The list's order: by main port, then pid.
void sortByPort(std::vector<Server>& servers);

// Hangs each container under the first server that listens on one of its ports; containers no
// server listens for are dropped. The servers keep their order.
std::vector<Server> attach(std::vector<Container> containers, std::vector<Server> servers);

} // namespace tarnwick::ServerScanner
