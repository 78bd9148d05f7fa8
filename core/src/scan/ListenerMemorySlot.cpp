/*
 * Hands the scan memory out by moving it, leaving an empty one, and accepts back only a lease
 * numbered above the last stored.
 */
#include "tarnwick/scan/ListenerMemorySlot.h"

#include <utility>

namespace tarnwick {

ListenerMemorySlot::Lease ListenerMemorySlot::take() {
    const std::lock_guard lock(mutex_);
    return Lease{std::exchange(memory_, {}), ++taken_};
}

void ListenerMemorySlot::put(Lease lease) {
    const std::lock_guard lock(mutex_);
    if (lease.number <= stored_) return;
    memory_ = std::move(lease.memory);
    stored_ = lease.number;
}

} // namespace tarnwick
