/*
 * Finds loopback TCP ports by binding a socket and closing it at once, so another process may take
 * a port before the caller does. freePort leaves the port at 0, which makes the kernel choose one,
 * while freePorts tests each port of a run through isFree.
 */
#include "support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

namespace {

bool isFree(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

} // namespace

std::uint16_t freePorts(unsigned count, std::uint16_t lowest, std::uint16_t highest) {
    // Starts where the process id points, so suites running side by side seldom meet.
    const unsigned span = highest - lowest + 1u;
    for (unsigned tried = 0; tried < span; ++tried) {
        // With a range of 20000 to 20099 and process id 1234, 45658 % 100 is 58, so the search
        // starts at 20058 and wraps round to 20000 after 20099. A run of three starting at 20098
        // would pass the end and is skipped.
        const auto first = lowest + (static_cast<unsigned>(::getpid()) * 37u + tried) % span;
        if (first + count - 1 > highest) continue;
        bool free = true;
        for (unsigned i = 0; i < count && free; ++i)
            free = isFree(static_cast<std::uint16_t>(first + i));
        if (free) return static_cast<std::uint16_t>(first);
    }
    return 0;
}
