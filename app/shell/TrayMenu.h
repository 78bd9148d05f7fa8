#pragma once

#include "MenuEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

enum class TrayAction { Update, Welcome, CheckForUpdates, Settings, Quit };

// The tray icon's menu, built anew each time it opens.
class TrayMenu final {
public:
    struct Facts {
        bool hasPendingUpdate = false;
        std::optional<std::string> pendingVersion;
        bool canCheckForUpdates = false;
    };
    static std::vector<MenuEntry<TrayAction>> entries(const Facts& facts);
};

} // namespace tarnwick
