#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

// One container of a local container engine that publishes TCP ports: running, or on its way
// between states (stopping, restarting, paused), which it still holds its ports through.
struct Container {
    std::string id;
    std::string name;
    std::string image;
    std::vector<std::uint16_t> ports; // published host TCP ports, ascending, no duplicates
    std::optional<std::string> composeProject;
    std::optional<std::string> composeService;
    std::string status;
    std::string socket;            // engine socket that reported it, links resolved
    std::string state = "running"; // the engine's word: "running", "stopping", "paused", …
    // False when the engine did not answer the latest listing: the container as last listed.
    bool isCurrent = true;

    std::string title() const { return composeService ? *composeService : name; }
    std::string shortImage() const;

    // The container as shown with hiddenPorts hidden; absent when no port remains.
    std::optional<Container> hiding(const std::set<std::uint16_t>& hiddenPorts) const;

    bool operator==(const Container&) const = default;
};

} // namespace tarnwick
