#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// One installed desktop application as its *.desktop file describes it.
struct DesktopEntry {
    std::string id;         // the desktop file id, without ".desktop"
    std::string path;       // the entry file
    std::string name;       // Name
    std::string icon;       // Icon: a theme icon name or an absolute image path
    std::string tryExec;    // TryExec as written; empty when absent
    std::string program;    // the program Exec runs: its first word, after an "env" prefix
    std::string flatpak;    // X-Flatpak: the app id of an exported flatpak
    bool isHidden = false;  // Hidden=true: deleted, and hides entries of the same id after it
    bool noDisplay = false; // NoDisplay=true: not shown in menus (helpers, URL handlers)

    // The [Desktop Entry] group of a file's text. Absent unless it describes an application
    // with a name; a hidden entry is returned, so that it can hide others.
    static std::optional<DesktopEntry> parse(std::string_view text, std::string id,
                                             std::string path);

    // The program of an Exec value: its first word with quoting undone, skipping an "env"
    // command and its NAME=value assignments. Empty when there is none.
    static std::string programOf(std::string_view exec);

    bool operator==(const DesktopEntry&) const = default;
};

} // namespace tarnwick
