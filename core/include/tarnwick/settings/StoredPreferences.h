#pragma once

#include "tarnwick/settings/DefaultsStore.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

// The settings as stored, with their defaults: the one place that knows the keys, their types
// and how a stored value is read back.
struct StoredPreferences {
    static constexpr const char* showCountKey = "showCount";
    static constexpr const char* showAllAppsKey = "showAllApps";
    static constexpr const char* hiddenPortsKey = "hiddenPorts";
    static constexpr const char* expandedRowsKey = "expandedRows";
    static constexpr const char* hasSeenWelcomeKey = "hasSeenWelcome";
    static constexpr const char* monochromeIconKey = "monochromeIcon";
    static constexpr const char* hiddenTitlesKey = "hiddenTitles";
    static constexpr const char* remoteHostsKey = "remoteHosts";
    static constexpr const char* remoteHostsOffKey = "remoteHostsOff";

    bool showCount = true;
    bool showAllApps = false;
    std::set<std::uint16_t> hiddenPorts; // integers outside 0-65535 are skipped one by one
    std::set<std::string> expanded;
    bool hasSeenWelcome = false;
    // The tray icon in one colour, like the icons around it. Only a change in Settings writes
    // the key, so a stored false is a choice of the coloured badge and stays one.
    bool monochromeIcon = true;
    // Rows hidden by their exact title; non-strings and empty strings are skipped one by one.
    std::set<std::string> hiddenTitles{};
    // SSH destinations whose servers the panel lists, in the order the user added them; entries
    // that cannot be a destination (SshDestination::problem) and repeats are skipped one by one.
    std::vector<std::string> remoteHosts{};
    // The hosts of remoteHosts switched off: kept in the list, not asked. Names that are not in
    // remoteHosts are dropped.
    std::set<std::string> remoteHostsOff{};

    static StoredPreferences load(const DefaultsStore& store);

    bool operator==(const StoredPreferences&) const = default;
};

} // namespace tarnwick
