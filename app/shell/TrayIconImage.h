#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <optional>

namespace tarnwick {

// The tray icon: the door badge (amber to orange while something is listed, grey and closed
// otherwise), the server count in a pill at the bottom right, and the update dot at the top right.
// The badge has its own background because tray hosts do not say whether their panel is light or
// dark.
struct TrayIconImage {
    bool isOpen = false;
    std::optional<int> count; // drawn when present and above 0
    bool hasDot = false;
    QColor dotColor; // the accent colour

    static constexpr int sizes[] = {16, 22, 24, 32, 48, 64};

    // "7", "42", "99+".
    static QString countText(int count);
    QImage draw(int size, qreal devicePixelRatio = 1.0) const;
    QIcon icon() const;
    bool operator==(const TrayIconImage&) const = default;
};

} // namespace tarnwick
