/*
 * Reads files and symbolic links relative to an open directory descriptor, returning an empty
 * optional on failure. contents and regularFile open the path and pass the descriptor to readAll,
 * which then owns it; link only reads a link's target.
 */
#include "FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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
            // A signal interrupted the call before any data arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failed) return std::nullopt;
    // The last read may overshoot the limit by part of a buffer.
    if (out.size() > limit) out.resize(limit);
    return out;
}

} // namespace

std::optional<std::string> contents(int dirFd, const char* path, std::size_t limit) {
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    return readAll(fd, limit);
}

std::optional<std::string> regularFile(int dirFd, const char* path, std::size_t limit) {
    // Non-blocking, so that opening a FIFO returns at once; a regular file reads as usual.
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Checked on the open descriptor, so the file tested is the very one read afterwards.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return readAll(fd, limit);
}

std::optional<std::string> link(int dirFd, const char* path) {
    char buffer[4096];
    const auto n = ::readlinkat(dirFd, path, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    // readlinkat adds no terminating null, so the length must come from n.
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace tarnwick::FileRead
