/*
 * Resolves the port to a listed row and prints its local address; only a web target goes on to the
 * browser.
 */
#include "OpenCommand.h"

#include "Browser.h"
#include "PortTarget.h"

#include <ostream>

namespace tarnwick::cli {

int runOpen(const OpenRequest& request, std::ostream& out, std::ostream& err) {
    const auto target = PortTarget::scan(request.port, err);
    if (!target) return 1;
    const auto local = target->local();
    out << local << "\n";
    if (!target->isWeb()) return 0;
    // The address is out before the browser starts, even if opening fails.
    out.flush();
    if (const auto failure = Browser::open(local)) {
        err << "tarnwick: " << *failure << "\n";
        return 1;
    }
    return 0;
}

} // namespace tarnwick::cli
