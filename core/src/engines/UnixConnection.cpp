/*
 * Connects to a Unix stream socket with retries. open() turns the path into an address, makes a
 * non-blocking socket and repeats connect, with pause() between attempts, until it succeeds, fails
 * for good, runs out of time or is cancelled.
 */
#include "engines/UnixConnection.h"

#include "tarnwick/io/UnixAddress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr std::chrono::milliseconds retryInterval{10};

// Waits out one retry interval, never past the deadline; false when the deadline passed or the
// cancellation was set.
bool pause(UnixConnection::Clock::time_point deadline, const Cancellation* cancellation) {
    const auto until = std::min(UnixConnection::Clock::now() + retryInterval, deadline);
    for (;;) {
        if (cancellation && cancellation->isCancelled()) return false;
        const auto now = UnixConnection::Clock::now();
        // When the deadline came first, until equals it and the answer is false: with 4 ms left,
        // the wait is 4 ms instead of 10 and no further attempt follows.
        if (now >= until) return until != deadline;
        // Rounded up, as poll counts whole milliseconds: 0.3 ms cut to 0 would make the loop spin.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        // poll skips a negative descriptor, so without a cancellation this is a plain sleep.
        pollfd fd{cancellation ? cancellation->fd() : -1, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

} // namespace

std::optional<UnixConnection> UnixConnection::open(const std::string& path,
                                                   Clock::time_point deadline,
                                                   const Cancellation* cancellation) {
    const auto address = unixAddress(path);
    if (!address) return std::nullopt;
    // From here the object owns the descriptor, so the early returns below close it.
    UnixConnection connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (connection.fd_ < 0) return std::nullopt;
    while (::connect(connection.fd_, reinterpret_cast<const sockaddr*>(&*address),
                     sizeof *address) != 0) {
        if (errno != EAGAIN && errno != EINTR) return std::nullopt;
        if (!pause(deadline, cancellation)) return std::nullopt;
    }
    return connection;
}

UnixConnection::~UnixConnection() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace tarnwick
