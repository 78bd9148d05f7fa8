/*
 * Keeps, under one mutex, the last non-empty listing of each socket and a separate list of silent
 * engines; both getters return copies, so callers can change what they receive without holding the
 * lock.
 */
#include "tarnwick/engines/EngineListings.h"

namespace tarnwick {

std::optional<ContainerEngine> EngineListings::last(const std::string& socket) const {
    std::lock_guard lock(mutex_);
    const auto found = last_.find(socket);
    if (found == last_.end()) return std::nullopt;
    return found->second;
}

void EngineListings::remember(const ContainerEngine& engine) {
    std::lock_guard lock(mutex_);
    // An engine without containers drops its entry, so last never hands back an empty listing.
    if (engine.containers.empty())
        last_.erase(engine.socket);
    else
        last_[engine.socket] = engine;
}

void EngineListings::forget(const std::string& socket) {
    std::lock_guard lock(mutex_);
    last_.erase(socket);
}

std::vector<ContainerEngine> EngineListings::silent() const {
    std::lock_guard lock(mutex_);
    return silent_;
}

void EngineListings::setSilent(std::vector<ContainerEngine> engines) {
    std::lock_guard lock(mutex_);
    silent_ = std::move(engines);
}

} // namespace tarnwick
