/*
 * Looks up the port's target and prints one address to out, local or network; when either lookup
 * gives nothing, the status is 1.
 */
#include "UrlCommand.h"

#include "PortTarget.h"

#include <ostream>

namespace tarnwick::cli {

int runUrl(const UrlRequest& request, std::ostream& out, std::ostream& err) {
    const auto target = PortTarget::scan(request.port, err);
    if (!target) return 1;
    if (!request.network) {
        out << target->local() << "\n";
        return 0;
    }
    const auto network = target->networkOrSay(err);
    if (!network) return 1;
    out << *network << "\n";
    return 0;
}

} // namespace tarnwick::cli
