#pragma once

#include "tarnwick/Server.h"

#include <vector>

namespace tarnwick::ServerScanner {

// The list order: by main port, then pid.
void sortByPort(std::vector<Server>& servers);

} // namespace tarnwick::ServerScanner
