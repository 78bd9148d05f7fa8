/*
 * Explains why a port or process has no row: neverListed judges one process by its kind, and
 * nothingListedOn applies it to the holders of a port until one gives a reason.
 */
#include "PortAbsence.h"

#include "ServerTable.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <unistd.h>

namespace tarnwick::cli {

std::optional<std::string> neverListed(const ProcessSnapshot& process, const std::string& what) {
    // A helper is listed as part of its engine's row, under the first helper's pid.
    if (Describer::engineOfHelper(process.executablePath, process.name))
        return what + " (" + printable(process.name) +
               ") is a container engine's helper: Tarnwick stops its containers by their "
               "ports, never the engine itself";
    if (Describer::kind(process).isSystem())
        return what + " belongs to " + printable(process.name) +
               ", a system process: Tarnwick never lists or stops system processes";
    // Absent means only that the kind is not the reason; the caller then gives its own.
    return std::nullopt;
}

std::string nothingListedOn(std::uint16_t port) {
    const auto what = "port " + std::to_string(port);
    for (const auto& listener : ListenerScanner::scan(::getuid())) {
        if (listener.port != port) continue;
        // A listener whose process cannot be read is passed over, so a later one on the same port
        // can still explain it.
        if (const auto process = ProcessReader::read(listener.pid))
            if (auto reason = neverListed(*process, what)) return std::move(*reason);
    }
    return "nothing of yours listens on " + what;
}

} // namespace tarnwick::cli
