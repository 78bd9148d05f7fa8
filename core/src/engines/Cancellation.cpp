#include "tarnwick/engines/Cancellation.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tarnwick {

Cancellation::Cancellation() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Cancellation::~Cancellation() {
    if (fd_ >= 0) ::close(fd_);
}

void Cancellation::cancel() {
    if (cancelled_.exchange(true)) return;
    // The counter is never read down, so the descriptor stays readable from now on.
    const std::uint64_t one = 1;
    if (fd_ >= 0 && ::write(fd_, &one, sizeof one) < 0) {
        // Nothing more to do: waiters also check the flag between waits.
    }
}

bool Cancellation::isCancelled() const {
    return cancelled_.load();
}

} // namespace tarnwick
