#pragma once

#include "FollowedStop.h"
#include "tarnwick/engines/ContainerEngine.h"
#include "tarnwick/records/Container.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::cli {

// A container to stop through its engine, because it publishes a port the user asked to stop.
struct ContainerStop {
    Container container;
    std::string engine; // the engine's name
    std::uint16_t port = 0;
};

// The first container of these engines that publishes port.
std::optional<ContainerStop> containerOnPort(const std::vector<ContainerEngine>& engines,
                                             std::uint16_t port);

// Stops each container through its engine, never by a signal to the engine's helpers, and adds
// the ones stopped to following: each is done once nothing listens on its port. False when an
// engine refused.
bool stopContainers(const std::vector<ContainerStop>& stops, std::ostream& out, std::ostream& err,
                    std::vector<FollowedStop>& following);

} // namespace tarnwick::cli
