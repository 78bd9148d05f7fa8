/*
 * Builds the preferences from the store, giving each missing or wrongly typed value its default
 * and dropping list entries that do not pass their checks.
 */
#include "tarnwick/settings/StoredPreferences.h"

#include "tarnwick/remote/SshDestination.h"

#include <algorithm>

namespace tarnwick {

StoredPreferences StoredPreferences::load(const DefaultsStore& store) {
    StoredPreferences p;
    p.showCount = store.boolean(showCountKey).value_or(true);
    p.showAllApps = store.boolean(showAllAppsKey).value_or(false);
    p.monochromeIcon = store.boolean(monochromeIconKey).value_or(true);
    p.hasSeenWelcome = store.boolean(hasSeenWelcomeKey).value_or(false);
    for (const auto& key : store.strings(expandedRowsKey).value_or(std::vector<std::string>{}))
        p.expanded.insert(key);
    // The range is checked before narrowing: 65536 would otherwise turn into port 0.
    for (const auto port : store.integers(hiddenPortsKey).value_or(std::vector<std::int64_t>{}))
        if (port >= 0 && port <= 65535) p.hiddenPorts.insert(static_cast<std::uint16_t>(port));
    for (auto& title : store.stringItems(hiddenTitlesKey).value_or(std::vector<std::string>{}))
        if (!title.empty()) p.hiddenTitles.insert(std::move(title));
    // A linear search drops duplicates while keeping the hosts in their stored order.
    for (auto& host : store.stringItems(remoteHostsKey).value_or(std::vector<std::string>{}))
        if (!SshDestination::problem(host) &&
            std::find(p.remoteHosts.begin(), p.remoteHosts.end(), host) == p.remoteHosts.end())
            p.remoteHosts.push_back(std::move(host));
    // Must follow the loop above: a host is kept as off only if it was accepted into remoteHosts.
    for (auto& host : store.stringItems(remoteHostsOffKey).value_or(std::vector<std::string>{}))
        if (std::find(p.remoteHosts.begin(), p.remoteHosts.end(), host) != p.remoteHosts.end())
            p.remoteHostsOff.insert(std::move(host));
    return p;
}

} // namespace tarnwick
