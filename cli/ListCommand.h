#pragma once

#include "Arguments.h"

#include <iosfwd>
#include <string>

namespace tarnwick::cli {

// The list as the request asks for it: a table (or a line saying there is nothing), or JSON.
std::string listing(const ListRequest& request);

// Prints the servers; returns the exit status.
int runList(const ListRequest& request, std::ostream& out);

} // namespace tarnwick::cli
