#pragma once

#include "tarnwick/records/Server.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The array a remote `tarnwick list --all --json` prints, read back into servers. The remote is
// another machine: its reply is checked as an engine's is, bounded in size, depth and length of
// every text, and nothing in it is run or opened here.
namespace tarnwick::RemoteServerList {

// More than this is not a list of servers.
constexpr std::size_t maximumBytes = 4 << 20;
constexpr std::size_t maximumEntries = 10000;
// Titles, commands, paths, names: longer texts make the entry malformed.
constexpr std::size_t maximumText = 4096;
// Workers of one server.
constexpr std::size_t maximumWorkers = 4096;

// The servers, sorted as the scan sorts them (lowest port, then pid). Absent when the reply is
// not a JSON array, is too large or too deep, or none of its entries is a server. A malformed
// entry (a wrong type, a port outside 1-65535, a missing pid, title, kind or port, a text too
// long) is left out and the others are kept: one odd record from a newer remote does not hide
// the whole machine. Unknown members are ignored; so are containers (the remote is not asked
// for them).
std::optional<std::vector<Server>> read(std::string_view reply);

} // namespace tarnwick::RemoteServerList
