#pragma once

#include <optional>
#include <string_view>
#include <sys/un.h>

namespace tarnwick {

// The address of a Unix socket at a path in the file system; absent when the path is empty or
// too long for the kernel's 108 bytes (with its terminating zero), which would otherwise be cut
// and name another file.
std::optional<sockaddr_un> unixAddress(std::string_view path);

} // namespace tarnwick
