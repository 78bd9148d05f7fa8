#pragma once

#include "tarnwick/settings/DefaultsStore.h"

#include <cstdint>
#include <set>
#include <string>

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

    bool showCount = true;
    bool showAllApps = false;
    std::set<std::uint16_t> hiddenPorts; // integers outside 0-65535 are skipped one by one
    std::set<std::string> expanded;
    bool hasSeenWelcome = false;
    bool monochromeIcon = false;

    static StoredPreferences load(const DefaultsStore& store);

    bool operator==(const StoredPreferences&) const = default;
};

} // namespace tarnwick
