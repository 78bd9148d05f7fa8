#pragma once

#include "tarnwick/engines/Cancellation.h"
#include "tarnwick/engines/ContainerEngine.h"

#include <string>
#include <vector>

namespace tarnwick::DockerClient {

// Asks each socket once (links resolved, missing ones skipped) for its running containers and
// lists each container once, from the first engine that reports it. With identify, each engine
// that has containers is also asked its name and the process serving it. A cancellation ends
// the exchanges at once.
std::vector<ContainerEngine> listEngines(const std::vector<std::string>& sockets, bool identify,
                                         const Cancellation* cancellation = nullptr);

} // namespace tarnwick::DockerClient
