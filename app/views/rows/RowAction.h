#pragma once

#include "views/kit/MenuEntry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarnwick {

// What a row's menu items and controls ask for.
enum class RowAction {
    Toggle,      // show or hide an engine's containers
    Open,        // in the browser; a database's address is copied instead
    CopyAddress, // the local URL or address
    CopyText,    // the entry's text: a network URL, a pid, a container's name
    ShowOnPhone, // the entry's text as a QR code
    ShowInFiles,
    Hide,      // the entry's port
    HideTitle, // every row with the entry's text as its title
    Restart,
    Stop,
    ForceStop,
    StopForwarding, // a remote server's forwards here
};

using RowMenuEntry = MenuEntry<RowAction>;

// What a row asks of the panel that holds it.
struct RowCallbacks {
    std::function<void()> onToggle;
    std::function<void(const std::string& url)> onPhone;
    std::function<void(std::uint16_t port)> onHide;
    std::function<void(const std::string& title)> onHideTitle;
};

} // namespace tarnwick
