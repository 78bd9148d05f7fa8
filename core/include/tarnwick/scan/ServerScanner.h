#pragma once

#include "tarnwick/engines/Cancellation.h"
#include "tarnwick/engines/ContainerEngine.h"
#include "tarnwick/engines/EngineListings.h"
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

// Every server of the current user, sorted by main port then pid, an engine's helpers as one row.
// With containers, the local engines' running containers hang under the servers that publish their
// ports, and an engine whose ports no process of the user holds gets a row of its own. A
// cancellation ends the engine exchanges at once. With a memory, IncrementalScanner finds the
// listeners from what the memory holds and leaves in it what this scan learned; the servers are
// the same. With listings, an engine that does not answer keeps the containers it last listed,
// marked not current, and listings tells which engines did not answer.
std::vector<Server> scan(const std::string& home, bool containers,
                         const Cancellation* cancellation = nullptr,
                         ListenerMemory* memory = nullptr, EngineListings* listings = nullptr);

// The title of a row for a socket of the user's that no readable process holds.
inline constexpr const char* unknownHolderTitle = "Unknown process";

// The servers of a flat listener list: grouped by pid, each process read once and classified
// with the installed desktop applications, the own process and system processes left out,
// sorted by main port then pid. Processes sharing a listening socket are one server, led by
// the one that is the others' ancestor (its workers); the rest of a socket's holders stay
// apart. An engine's helpers are still one server each here.
std::vector<Server> servers(const std::vector<Listener>& listeners, const std::string& home,
                            pid_t ownPID, const ProcRoot& root = ProcRoot::system(),
                            const Describer::FileExists& fileExists = Describer::fileExists,
                            const DesktopIndex& apps = DesktopIndex::none());

// The rows of the user's sockets that no readable process was seen to hold (see UnseenHolders):
// a process they were attributed to gives its row, marked as inferred; pid 0 gives one row per
// port with only what the socket tells.
std::vector<Server> unseenServers(const std::vector<Listener>& unseen, const std::string& home,
                                  const ProcRoot& root = ProcRoot::system(),
                                  const Describer::FileExists& fileExists = Describer::fileExists,
                                  const DesktopIndex& apps = DesktopIndex::none());

// One row per container engine. Helpers holding ports that an engine's containers publish become
// one row named after that engine (after the helpers when the engine gave no name); other helpers
// join the one engine of their name with containers, or, with none or several, make one row per
// engine name. The first helper (lowest main port, then pid) gives the row its
// pid, group, start and bundle. An engine whose ports no listed process holds gets a row of its
// own, with its daemon's pid and its socket as bundle, reachable from the network when listening
// says so. The containers are then attached; sorted by main port then pid.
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
