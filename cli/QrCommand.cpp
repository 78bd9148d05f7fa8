/*
 * Takes the port through a chain of checks, each ending the command with status 1: a listed
 * target, a web one, a network URL, one that fits in a QR code. Nothing is written to out until
 * all have passed.
 */
#include "QrCommand.h"

#include "PortTarget.h"
#include "ServerTable.h"
#include "TerminalQr.h"

#include <ostream>

namespace tarnwick::cli {

int runQr(const QrRequest& request, bool isTerminal, std::ostream& out, std::ostream& err) {
    const auto target = PortTarget::scan(request.port, err);
    if (!target) return 1;
    if (!target->isWeb()) {
        err << "tarnwick: " << target->description()
            << " is a database: a phone opens web servers only\n";
        return 1;
    }
    // The code must carry the network address, since localhost on the phone would mean the phone
    // itself.
    const auto url = target->networkOrSay(err);
    if (!url) return 1;
    const auto matrix = QrMatrix::encode(*url);
    if (!matrix) {
        err << "tarnwick: " << *url << " does not fit in a QR code\n";
        return 1;
    }
    out << printable(target->container ? target->container->title() : target->server.title) << "\n";
    for (const auto& line : TerminalQr::lines(*matrix, isTerminal))
        out << line << "\n";
    out << *url << "\n"
        << "Scan with your phone’s camera. It needs to be on the same Wi-Fi as this computer.\n";
    return 0;
}

} // namespace tarnwick::cli
