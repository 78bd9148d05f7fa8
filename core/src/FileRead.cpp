#include "FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick::FileRead {

std::optional<std::string> contents(int dirFd, const char* path, std::size_t limit) {
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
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

std::optional<std::string> link(int dirFd, const char* path) {
    char buffer[4096];
    const auto n = ::readlinkat(dirFd, path, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace tarnwick::FileRead
