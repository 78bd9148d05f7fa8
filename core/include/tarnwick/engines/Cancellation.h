#pragma once

#include <atomic>

namespace tarnwick {

// A one-way switch that ends blocking engine exchanges from another thread: each waits on its
// socket and on this. Set when the program quits.
class Cancellation final {
public:
    Cancellation();
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Safe from any thread, any number of times.
    void cancel();
    bool isCancelled() const;
    // Readable from the moment it is set, for poll(); -1 when none could be made (then only
    // isCancelled tells, checked between waits).
    int fd() const { return fd_; }

private:
    std::atomic<bool> cancelled_{false};
    int fd_ = -1;
};

} // namespace tarnwick
