#pragma once

#include <QString>
#include <optional>

namespace tarnwick {

// Starts Tarnwick at login through an entry in $XDG_CONFIG_HOME/autostart (else
// ~/.config/autostart). The entry is the state: it is read every time, never cached.
class LaunchAtLogin final {
public:
    static constexpr const char* marker = "X-Tarnwick-Autostart";

    static QString entryPath();
    // What the entry runs: the name alone when the PATH finds this very program, else its path
    // (an AppImage's own file rather than its mount).
    static QString program();

    // The entry exists, is ours, runs this program and is not hidden.
    static bool isEnabled();
    // Writes the entry atomically, or removes it; the error text when that failed. An entry
    // that is not ours is never changed.
    static std::optional<QString> set(bool enabled);
};

} // namespace tarnwick
