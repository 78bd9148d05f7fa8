#pragma once

#include <cstdint>
#include <sys/types.h>
#include <utility>
#include <vector>

// The unavoidable system work of one scan and nothing more: one sock_diag dump of listening TCP
// sockets per family, then for every process of the user one listing of /proc/PID/fd and one
// readlink per descriptor. The result is the (pid, port) pairs, so it can be checked too.
std::vector<std::pair<pid_t, std::uint16_t>> floorScan(std::uint32_t uid);
