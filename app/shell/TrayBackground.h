#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <optional>

namespace tarnwick {

// The colour of the tray's bar, read off the screen. A tray host tells no application whether
// its panel is light or dark, and the app's own theme says nothing about the panel (a dark panel
// with light windows is common), so the monochrome icon's ink is chosen against what is there.
class TrayBackground final {
public:
    // The colour most of image is: the bar's own, whatever icons and labels sit on it. Absent
    // for an empty image.
    static std::optional<QColor> dominant(const QImage& image);
    // The bar at target (the icon's area, or the point clicked), else the first dock on the X
    // server (a panel, where a StatusNotifierItem host tells nothing before the first click).
    // Absent without X11 or a bar to read.
    static std::optional<QColor> find(const std::optional<QRect>& target);
};

} // namespace tarnwick
