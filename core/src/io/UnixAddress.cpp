/*
 * Builds a Unix socket address from a path.
 */
#include "tarnwick/io/UnixAddress.h"

#include <cstring>
#include <sys/socket.h>

namespace tarnwick {

std::optional<sockaddr_un> unixAddress(std::string_view path) {
    sockaddr_un address{};
    // A path as long as sun_path is refused too, so the zeroed array keeps a terminating zero
    // byte.
    if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

} // namespace tarnwick
