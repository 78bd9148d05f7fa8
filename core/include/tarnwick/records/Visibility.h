#pragma once

#include "tarnwick/records/Server.h"

#include <cstdint>
#include <set>
#include <vector>

namespace tarnwick {

// The servers a user sees: hidden ports removed (a server with none left disappears), then,
// unless every app is asked for, background servers and ordinary apps left out. Order is kept.
std::vector<Server> visible(const std::vector<Server>& servers,
                            const std::set<std::uint16_t>& hiddenPorts, bool showAllApps);

} // namespace tarnwick
