#pragma once

#include "tarnwick/records/Container.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick {

// One reachable container engine with its containers that publish TCP ports.
struct ContainerEngine {
    std::string socket;          // the engine's socket, links resolved
    std::string name;            // "Podman" or "Docker"; empty when the engine did not say
    std::optional<pid_t> daemon; // the process serving the socket, when known
    std::vector<Container> containers;
    // False when the socket took a connection but the listing failed or came too late: the
    // containers are then the ones last listed, if any were.
    bool answered = true;

    bool operator==(const ContainerEngine&) const = default;
};

} // namespace tarnwick
