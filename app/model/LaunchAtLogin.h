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
    // (the AppImage this program runs from rather than its mount; never one it merely inherited
    // from the program that started it).
    static QString program();
    // One argument of the entry's Exec line, quoted by the desktop entry rules when it needs it.
    static QString execArgument(QString argument);

    // The entry exists, is ours, runs this program and is not hidden.
    static bool isEnabled();
    // Writes the entry atomically, or removes it; the error text when that failed. An entry
    // that is not ours is never changed.
    static std::optional<QString> set(bool enabled);
};

} // namespace tarnwick
