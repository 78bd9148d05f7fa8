#pragma once

#include "Arguments.h"

#include <iosfwd>

namespace tarnwick::cli {

// Opens the server or container on the port in the browser and prints its URL; for a database,
// prints its address instead, as the panel's row copies it. Returns the exit status.
int runOpen(const OpenRequest& request, std::ostream& out, std::ostream& err);

} // namespace tarnwick::cli
