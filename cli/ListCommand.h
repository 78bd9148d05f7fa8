#pragma once

#include "Arguments.h"

#include <iosfwd>

namespace tarnwick::cli {

// Prints the servers; returns the exit status.
int runList(const ListRequest& request, std::ostream& out);

} // namespace tarnwick::cli
