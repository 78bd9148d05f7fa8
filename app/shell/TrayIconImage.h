#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <optional>

namespace tarnwick {

// The tray icon. On its own badge (amber to orange while something is listed, grey when nothing
// is), because a tray host tells no application whether its panel is light or dark: the number
// of servers in white filling the badge, or, without a count, the door (open while something is
// listed, closed when nothing is). A pending update adds a dot at the top right. Monochrome, the
// badge is an outline and everything is drawn in one colour, for panels where colour stands out.
struct TrayIconImage {
    bool isOpen = false;
    std::optional<int> count; // drawn when present and above 0
    bool hasDot = false;
    QColor dotColor; // the accent colour
    std::optional<QColor> monochrome;

    // The sizes hosts ask for, and their double-density ones.
    static constexpr int sizes[] = {16, 22, 24, 32, 44, 48, 64, 96};

    // "7", "42", "99+".
    static QString countText(int count);
    // The one colour of the monochrome icon: white on GNOME, whose top bar is dark whatever the
    // theme; elsewhere the panel follows the theme, and so does the theme's text colour.
    static QColor monochromeInk(const QString& desktop, const QPalette& palette);
    QImage draw(int size, qreal devicePixelRatio = 1.0) const;
    // Drawn at whatever size the host asks for.
    QIcon icon() const;
    bool operator==(const TrayIconImage&) const = default;
};

} // namespace tarnwick
