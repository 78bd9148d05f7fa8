#pragma once

#include "RowAction.h"
#include "RowChip.h"
#include "tarnwick/records/Container.h"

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
    QString spoken; // title, ports, what it is, its state: what a screen reader says
    std::vector<RowMenuEntry> menu;

    static ContainerRowContent make(const Container& container, const Facts& facts);
    bool operator==(const ContainerRowContent&) const = default;
};

} // namespace tarnwick
