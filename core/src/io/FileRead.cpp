#include "io/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick::FileRead {

namespace {

// Reads fd to its end or to limit bytes, and closes it.
std::optional<std::string> readAll(int fd, std::size_t limit) {
    std::string out;
    char buffer[4096];
    bool failed = false;
    while (out.size() < limit) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failed) return std::nullopt;
    if (out.size() > limit) out.resize(limit);
    return out;
}

} // namespace

std::optional<std::string> contents(int dirFd, const char* path, std::size_t limit) {
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    return readAll(fd, limit);
}

std::optional<std::string> withoutBlocking(int dirFd, const char* path, std::size_t limit) {
    // O_NONBLOCK: a FIFO opens at once and reads as empty (or fails), never waiting for a writer.
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buffer[16384];
    while (out.size() < limit) {
        const auto wanted = std::min(sizeof buffer, limit - out.size());
        const auto n = ::read(fd, buffer, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        // A short read of a file is its end: no further call is needed to learn that.
        if (static_cast<std::size_t>(n) < wanted) break;
    }
    ::close(fd);
    return out;
}

std::optional<std::string> link(int dirFd, const char* path) {
    char buffer[4096];
    const auto n = ::readlinkat(dirFd, path, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace tarnwick::FileRead
