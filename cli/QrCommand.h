#pragma once

#include "Arguments.h"

#include <iosfwd>

namespace tarnwick::cli {

// Prints the network URL of the web server or container on the port with its QR code, for a
// phone on the same network to scan; colours fix the code's contrast when out is a terminal.
// Returns the exit status.
int runQr(const QrRequest& request, bool isTerminal, std::ostream& out, std::ostream& err);

} // namespace tarnwick::cli
