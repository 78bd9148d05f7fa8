#pragma once

#include "tarnwick/records/Container.h"
#include "views/rows/RowAction.h"
#include "views/rows/RowChip.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// What a container row shows, as a plain value computed from the container, whether the store
// is stopping or restarting it, and hover.
struct ContainerRowContent {
    struct Facts {
        bool isHovered = false;
        bool isBusy = false;
        std::optional<std::string> networkURL;
    };

    QString title;
    QString details; // compose project · short image
    bool showsCopy = false;
    RowChips chips;
    StopControl stop = StopControl::None;
    qreal iconOpacity = 1.0;
    qreal textOpacity = 1.0;
    QString tooltip;
    // What a screen reader says: title, ports, what it is, its state; steady while the row is
    // focused. The details and the engine's status ("Up 5 minutes"), which changes by itself,
    // go in the description.
    QString spoken;
    QString description;
    std::vector<RowMenuEntry> menu;

    static ContainerRowContent make(const Container& container, const Facts& facts);
    bool operator==(const ContainerRowContent&) const = default;
};

} // namespace tarnwick
