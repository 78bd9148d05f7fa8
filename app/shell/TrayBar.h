#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

namespace tarnwick {

// Where a click on a tray icon came from when the tray host does not tell where the icon is
// (StatusNotifierItem): the host's bar under the click point, found on the X server. The panel
// then hangs from the bar's edge instead of covering it.
class TrayBar final {
public:
    // The bar's area in the desktop's logical coordinates: another program's window under point,
    // neither one of ours nor one that covers the screen; absent without X11.
    static std::optional<QRect> at(const QPoint& point);
    // The part of the bar to hang a popup from: the slice of it across the click point. Without
    // a bar, the edge of the screen's available area when the click was outside it (a panel that
    // reserves its room), else the point itself.
    static QRect anchor(const QPoint& point, const std::optional<QRect>& bar,
                        const QRect& available);
};

} // namespace tarnwick
