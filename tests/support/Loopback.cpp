/*
 * Probes a TCP server on the loopback address. Both public functions connect through connectTo and
 * close the socket themselves; httpGet also sends one request, gathers the reply until the server
 * closes or time runs out, and cuts off the headers.
 */
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected socket to 127.0.0.1:port, -1 when nothing took it.
int connectTo(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

} // namespace

bool acceptsConnections(std::uint16_t port) {
    const int fd = connectTo(port);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string httpGet(std::uint16_t port) {
    using Clock = std::chrono::steady_clock;
    const int fd = connectTo(port);
    if (fd < 0) return "";
    std::string reply;
    const std::string request = "GET / HTTP/1.0\r\nHost: localhost\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a SIGPIPE
    // that would end the test process.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
        const auto until = Clock::now() + std::chrono::seconds(10);
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (Clock::now() < until) {
            // Waiting at most a second at a time lets the loop check its deadline even when the
            // server stays silent.
            const int ready = ::poll(&p, 1, 1000);
            if (ready < 0) break;
            if (ready == 0) continue;
            const auto n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    const auto body = reply.find("\r\n\r\n");
    // The 4 skips the blank line's own characters. A reply without that separator counts as empty.
    return body == std::string::npos ? "" : reply.substr(body + 4);
}
