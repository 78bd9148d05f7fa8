#pragma once

#include "Arguments.h"

#include <iosfwd>

namespace tarnwick::cli {

// Stops the servers on the given ports (or pids) and follows them until they exit; returns the
// exit status: 0 when every one stopped, 1 when nothing could be stopped or one still runs.
int runStop(const StopRequest& request, std::ostream& out, std::ostream& err);

} // namespace tarnwick::cli
