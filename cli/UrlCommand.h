#pragma once

#include "Arguments.h"

#include <iosfwd>

namespace tarnwick::cli {

// Prints the local URL of the server or container on the port (a database's address), or with
// --network the one other devices use. Returns the exit status.
int runUrl(const UrlRequest& request, std::ostream& out, std::ostream& err);

} // namespace tarnwick::cli
