#pragma once

#include "views/kit/MenuEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

enum class TrayAction { Update, Welcome, CheckForUpdates, Settings, Quit };

// The tray icon's menu, built anew each time it opens.
class TrayMenu final {
public:
    // What the menu shows for its two items with keys, which work in every window of the app.
    static constexpr const char* settingsKeys = "Ctrl+,";
    static constexpr const char* quitKeys = "Ctrl+Q";

    struct Facts {
        bool hasPendingUpdate = false;
        std::optional<std::string> pendingVersion;
        bool canCheckForUpdates = false;
        bool hasUpdater = true; // a build without one (a distribution's package) has no item
    };
    static std::vector<MenuEntry<TrayAction>> entries(const Facts& facts);
};

} // namespace tarnwick
