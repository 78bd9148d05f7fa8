#pragma once

#include "tarnwick/records/Server.h"

#include <string_view>

namespace tarnwick {

// Whether a server answers what the user typed to narrow the list: every word of query, in any
// case, is found in its title, command, project folder or a container's name, title or image,
// or starts one of its ports (":51" and "51" find port 5173). An empty query matches everything.
bool matchesFilter(const Server& server, std::string_view query);

} // namespace tarnwick
