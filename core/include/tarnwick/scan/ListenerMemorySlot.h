#pragma once

#include "tarnwick/scan/ListenerMemory.h"

#include <cstdint>
#include <mutex>

namespace tarnwick {

// Hands what one scan learned to the next. A scan takes the memory and owns it while it runs,
// then puts back what it learned; a scan started while another still runs (one given up on as
// stuck) finds the slot empty and walks every process. What a scan puts back replaces the
// memory only when no scan that started after it has put its own. Safe from any thread.
class ListenerMemorySlot final {
public:
    struct Lease {
        ListenerMemory memory;
        std::uint64_t number = 0; // the order in which scans took their memory
    };

    Lease take();
    void put(Lease lease);

private:
    std::mutex mutex_;
    ListenerMemory memory_;
    std::uint64_t taken_ = 0;
    std::uint64_t stored_ = 0; // the lease the memory came back with
};

} // namespace tarnwick
