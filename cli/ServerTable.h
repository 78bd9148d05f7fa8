#pragma once

#include "tarnwick/records/Server.h"

#include <string>
#include <vector>

namespace tarnwick::cli {

// The servers as an aligned text table, one row each, containers indented below their server.
std::string serverTable(const std::vector<Server>& servers, Timestamp now);

// "3000,3001".
std::string portList(const std::vector<std::uint16_t>& ports);

// Text from processes made safe for a terminal: control characters become "?".
std::string printable(std::string_view text);

} // namespace tarnwick::cli
