#include "ListCommand.h"

#include "PortAbsence.h"
#include "ServerJson.h"
#include "ServerTable.h"
#include "ServersOnPorts.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/records/Visibility.h"
#include "tarnwick/scan/ServerScanner.h"
#include "tarnwick/settings/DefaultsStore.h"
#include "tarnwick/settings/StoredPreferences.h"

#include <chrono>
#include <ostream>

namespace tarnwick::cli {

namespace {

// "port 3000", "port 3000 or 4000", "port 3000, 4000 or 5000".
std::string portsText(const std::vector<std::uint16_t>& ports) {
    std::string text = "port ";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (i > 0) text += i + 1 == ports.size() ? " or " : ", ";
        text += std::to_string(ports[i]);
    }
    return text;
}

std::string text(const std::vector<Server>& servers, const ListRequest& request) {
    if (request.json) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& server : servers)
            array.push_back(serverJson(server));
        return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    if (servers.empty())
        return request.ports.empty()
                   ? "No servers are listening.\n"
                   : "Nothing of yours listens on " + portsText(request.ports) + ".\n";
    return serverTable(servers, std::chrono::system_clock::now());
}

} // namespace

void sayWhichEnginesDidNotAnswer(const EngineListings& listings, std::ostream& err) {
    for (const auto& engine : listings.silent())
        err << "tarnwick: " << (engine.name.empty() ? "the container engine" : engine.name)
            << " at " << printable(engine.socket)
            << " did not answer in time; its containers are not listed\n";
}

std::vector<Server> listedServers(const ListRequest& request, EngineListings* listings) {
    // A port named is asked for, hidden or not; its container, if any, is looked up too.
    if (!request.ports.empty())
        return serversOnPorts(
            ServerScanner::scan(homeDirectory(), true, nullptr, nullptr, listings), request.ports);
    // The panel's settings decide what is shown; --all shows everything. Nothing is written, and an
    // unreadable settings file silently means the defaults (a watch would repeat the warning at
    // every redraw).
    const auto scanned =
        ServerScanner::scan(homeDirectory(), request.containers, nullptr, nullptr, listings);
    if (request.all) return scanned;
    const auto prefs = StoredPreferences::load(
        DefaultsStore(DefaultsStore::defaultPath(), [](const std::string&) {}));
    return visible(scanned, prefs.hiddenPorts, prefs.hiddenTitles, prefs.showAllApps);
}

std::string listing(const ListRequest& request) {
    return text(listedServers(request), request);
}

int runList(const ListRequest& request, std::ostream& out, std::ostream& err) {
    EngineListings listings;
    const auto servers = listedServers(request, &listings);
    sayWhichEnginesDidNotAnswer(listings, err);
    if (!request.ports.empty() && servers.empty()) {
        if (request.json) out << text(servers, request); // still an array for whoever reads it
        if (request.ports.size() == 1)
            err << "tarnwick: " << nothingListedOn(request.ports.front()) << "\n";
        else
            err << "tarnwick: nothing of yours listens on " << portsText(request.ports) << "\n";
        return 1;
    }
    out << text(servers, request);
    return 0;
}

} // namespace tarnwick::cli
