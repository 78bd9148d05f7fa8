#pragma once

#include "tarnwick/records/Server.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

// The servers a user sees: those whose title is hidden left out, hidden ports removed (a server
// with none left disappears), then, unless every app is asked for, background servers and
// ordinary apps left out. Order is kept.
std::vector<Server> visible(const std::vector<Server>& servers,
                            const std::set<std::uint16_t>& hiddenPorts,
                            const std::set<std::string>& hiddenTitles, bool showAllApps);

} // namespace tarnwick
