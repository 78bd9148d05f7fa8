#pragma once

#include "tarnwick/engines/Cancellation.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace tarnwick {

// A non-blocking stream connection to a Unix socket, closed with the object.
class UnixConnection final {
public:
    using Clock = std::chrono::steady_clock;

    // Connects without blocking: when the listener's backlog is full (it stopped accepting, say),
    // the connect is retried every few milliseconds until the deadline. Absent when the path does
    // not fit a socket address, on failure, at the deadline, or at once on cancellation.
    static std::optional<UnixConnection> open(const std::string& path, Clock::time_point deadline,
                                              const Cancellation* cancellation = nullptr);

    UnixConnection(UnixConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UnixConnection& operator=(UnixConnection&&) = delete;
    UnixConnection(const UnixConnection&) = delete;
    UnixConnection& operator=(const UnixConnection&) = delete;
    ~UnixConnection();

    int fd() const { return fd_; }

private:
    explicit UnixConnection(int fd) : fd_(fd) {}

    int fd_;
};

} // namespace tarnwick
