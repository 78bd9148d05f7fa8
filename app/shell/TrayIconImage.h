#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <optional>

namespace tarnwick {

// The tray icon: the badge's outline in one colour, like the icons around it, holding the number
// of servers or, without a count, the door (open while something is listed, closed when nothing
// is). A pending update adds a dot at the top right. Without the door's one colour (the option),
// the badge is filled amber to orange while something is listed and grey when nothing is, with
// the number and the door in white: that reads the same on any panel.
struct TrayIconImage {
    bool isOpen = false;
    std::optional<int> count; // drawn when present and above 0
    bool hasDot = false;
    QColor dotColor; // the accent colour
    std::optional<QColor> monochrome;
    // The monochrome ink was chosen against the bar as read off the screen: certain, where a
    // host's own colouring is not (xfce4-panel draws a named symbolic icon in the file's dark
    // grey on a dark bar too).
    bool isInkFromBar = false;

    // The sizes hosts ask for, and their double-density ones.
    static constexpr int sizes[] = {16, 22, 24, 32, 44, 48, 64, 96};

    // "7", "42", "99+".
    static QString countText(int count);
    // The one colour of the monochrome icon on a bar of this colour: a panel's text colour,
    // near-black or white, whichever stands out more.
    static QColor inkOn(const QColor& background);
    // Where the bar's colour is unknown: white on GNOME, whose top bar is dark whatever the
    // theme; elsewhere the theme's text colour, as panels mostly follow the theme.
    static QColor monochromeInk(const QString& desktop, const QPalette& palette);
    // The name of the same picture in the icon theme, which hosts that take icons by name
    // recolour to match their panel: the door in one colour, open or closed. Empty for what a
    // themed icon cannot show (a count, the update's dot, the coloured badge) and where the
    // drawn ink is certain.
    QString symbolicName() const;
    QImage draw(int size, qreal devicePixelRatio = 1.0) const;
    // Drawn at whatever size the host asks for; named themeName for hosts that take a name.
    QIcon icon(const QString& themeName = {}) const;
    bool operator==(const TrayIconImage&) const = default;
};

} // namespace tarnwick
