#pragma once

#include "tarnwick/records/Server.h"
#include "tarnwick/records/Timestamp.h"
#include "views/rows/RowAction.h"
#include "views/rows/RowChip.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// What a server row shows, as a plain value: computed from the server, the store's view of it
// and whether the pointer is over the row, so the row's rules are tested without pixels.
struct ServerRowContent {
    struct Facts {
        bool isExpanded = false;
        bool isHovered = false;
        bool isStopping = false;
        bool isStubborn = false;
        std::optional<std::string> networkURL; // where other devices reach it, if they can
        Timestamp now;
        // A remote machine's server: the host that listed it, and its ports forwarded here
        // (remote port → local port). Absent for a server of this computer.
        std::optional<std::string> host{};
        std::map<std::uint16_t, std::uint16_t> forwards{};
        // Why its port could not be forwarded at the last try, if it could not.
        std::optional<std::string> forwardProblem{};
    };

    QString title;
    bool hasContainers = false; // the chevron is shown, turned down while expanded
    bool isExpanded = false;

    // The details line: a notice (the container count, "Stopping…", "Still running", a remote
    // server's forward "→ localhost:8080") or the command, then the uptime, then the network
    // symbol.
    std::optional<QString> notice;
    bool isWarning = false; // the notice in orange
    std::optional<QString> command;
    std::optional<QString> uptime;
    bool showsNetworkSymbol = false;

    bool showsCopy = false;
    QString copyLabel;
    RowChips chips;
    StopControl stop = StopControl::None;
    qreal iconOpacity = 1.0;
    qreal textOpacity = 1.0;
    QString tooltip;
    // What a screen reader says for the row: its title, ports, kind and state, steady while it
    // is focused; the uptime, which changes by the minute, is in details(), its description.
    QString spoken;
    std::vector<RowMenuEntry> menu;

    // The details line as one line of text, for screen readers.
    QString details() const;

    static ServerRowContent make(const Server& server, const Facts& facts);
    // The ports the row's chips, copy button and hide menu are about: an engine's own ports.
    static std::vector<std::uint16_t> rowPorts(const Server& server);
    bool operator==(const ServerRowContent&) const = default;
};

} // namespace tarnwick
