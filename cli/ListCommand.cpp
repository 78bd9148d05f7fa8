#include "ListCommand.h"

#include "ServerJson.h"
#include "ServerTable.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/records/Visibility.h"
#include "tarnwick/scan/ServerScanner.h"
#include "tarnwick/settings/DefaultsStore.h"
#include "tarnwick/settings/StoredPreferences.h"

#include <chrono>
#include <ostream>

namespace tarnwick::cli {

std::string listing(const ListRequest& request) {
    // The panel's settings decide what is shown; --all shows everything. Nothing is written, and an
    // unreadable settings file silently means the defaults (a watch would repeat the warning at
    // every redraw).
    const auto scanned = ServerScanner::scan(homeDirectory(), request.containers);
    const auto prefs = StoredPreferences::load(
        DefaultsStore(DefaultsStore::defaultPath(), [](const std::string&) {}));
    const auto servers =
        request.all ? scanned : visible(scanned, prefs.hiddenPorts, prefs.showAllApps);
    if (request.json) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& server : servers)
            array.push_back(serverJson(server));
        return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    if (servers.empty()) return "No servers are listening.\n";
    return serverTable(servers, std::chrono::system_clock::now());
}

int runList(const ListRequest& request, std::ostream& out) {
    out << listing(request);
    return 0;
}

} // namespace tarnwick::cli
