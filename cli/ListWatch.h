#pragma once

#include "Arguments.h"

#include <iosfwd>

namespace tarnwick::cli {

// Prints the list and looks at it again every 2 seconds until SIGINT (Ctrl+C), SIGTERM or
// SIGHUP, printing it again only when it changed. On a terminal (terminal is its file
// descriptor) the list is redrawn in place, cut to the window; elsewhere (terminal is -1) each
// new list follows the last after an empty line. Returns the exit status.
int runWatch(const ListRequest& request, std::ostream& out, int terminal);

} // namespace tarnwick::cli
