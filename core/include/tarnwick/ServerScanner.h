#pragma once

#include "tarnwick/Cancellation.h"
#include "tarnwick/Container.h"
#include "tarnwick/Describer.h"
#include "tarnwick/Listener.h"
#include "tarnwick/ProcRoot.h"
#include "tarnwick/Server.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Turns the machine's listening sockets into the sorted list of servers the panel shows.
namespace tarnwick::ServerScanner {

// Every server of the current user, sorted by main port then pid; with containers, the running
// containers of the local engines hang under the servers that publish their ports. A cancellation
// ends the engines' exchanges at once.
std::vector<Server> scan(const std::string& home, bool containers,
                         const Cancellation* cancellation = nullptr);

// The servers of a flat listener list: grouped by pid, each process read once, the own process
// and system processes left out, sorted by main port then pid.
std::vector<Server> servers(const std::vector<Listener>& listeners, const std::string& home,
                            pid_t ownPID, const ProcRoot& root = ProcRoot::system(),
                            const Describer::FileExists& fileExists = Describer::fileExists);

// Hangs each container under the first server that listens on one of its ports; containers no
// server listens for are dropped. The servers keep their order.
std::vector<Server> attach(std::vector<Container> containers, std::vector<Server> servers);

} // namespace tarnwick::ServerScanner
