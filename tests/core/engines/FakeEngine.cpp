/*
 * Serves a canned reply on a Unix socket from one background thread, one connection at a time: it
 * reads the request up to the blank line, sends the reply, holds the connection for the stall and
 * closes it. The test's thread swaps the reply and reads the last request under the mutex, while
 * the stop flag and the connection count are atomic.
 */
#include "core/engines/FakeEngine.h"

#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

FakeEngine::FakeEngine(std::string reply, std::chrono::milliseconds stall, std::string path,
                       std::chrono::milliseconds trickle)
    : reply_(std::move(reply)), stall_(stall), trickle_(trickle) {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/tarnwick-engine-XXXXXX";
    directory_ = ::mkdtemp(pattern);
    path_ = path.empty() ? directory_ + "/docker.sock" : std::move(path);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.data(),
                std::min(path_.size(), sizeof address.sun_path - 1));
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    // Started last, when the socket is already listening and the members serve uses are set.
    thread_ = std::thread([this] { serve(); });
}

FakeEngine::~FakeEngine() {
    stopping_ = true;
    // The thread must have ended before the socket it polls is closed.
    thread_.join();
    ::close(listener_);
    ::unlink(path_.c_str());
    std::filesystem::remove_all(directory_);
}

void FakeEngine::answerWith(std::string reply, std::chrono::milliseconds stall) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
    stall_ = stall;
}

std::string FakeEngine::lastRequest() const {
    std::lock_guard lock(mutex_);
    return lastRequest_;
}

void FakeEngine::serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 20 ms limit lets an idle thread notice stopping_ soon.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++connections_;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const auto n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::string reply;
        std::chrono::milliseconds stall;
        {
            // Copies are taken so that a slow send does not hold the lock; answerWith then affects
            // later requests, not this one.
            std::lock_guard lock(mutex_);
            lastRequest_ = request;
            reply = reply_;
            stall = stall_;
        }
        std::size_t sent = 0;
        while (sent < reply.size() && !stopping_) {
            // With a trickle of 10 ms, a reply of 100 bytes takes about a second.
            const auto piece = trickle_.count() > 0 ? 1 : reply.size() - sent;
            // MSG_NOSIGNAL turns a client that hung up into an error here; SIGPIPE would by
            // default end the test process.
            const auto n = ::send(client, reply.data() + sent, piece, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
            if (trickle_.count() > 0) std::this_thread::sleep_for(trickle_);
        }
        // Holds the connection, but lets the engine go at once when the test is done with it.
        for (const auto until = std::chrono::steady_clock::now() + stall;
             !stopping_ && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(client);
    }
}
