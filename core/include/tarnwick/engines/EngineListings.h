#pragma once

#include "tarnwick/engines/ContainerEngine.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// What each engine listed last, by socket, so that a listing that fails or comes too late is
// not taken for an empty one; and the engines that did not answer the latest listings. Shared
// by the scans of one program, so safe from any thread.
class EngineListings final {
public:
    // The engine's last answered listing, when it had containers.
    std::optional<ContainerEngine> last(const std::string& socket) const;
    // An answered listing; one without containers forgets the socket.
    void remember(const ContainerEngine& engine);
    // The socket no longer takes connections: nothing it listed is running through it.
    void forget(const std::string& socket);

    // The engines that took a connection but did not answer the latest listing, in the order
    // asked; replaced at the end of each listing.
    std::vector<ContainerEngine> silent() const;
    void setSilent(std::vector<ContainerEngine> engines);

private:
    mutable std::mutex mutex_;
    std::map<std::string, ContainerEngine> last_;
    std::vector<ContainerEngine> silent_;
};

} // namespace tarnwick
