#pragma once

#include "shell/PopupPlacement.h"

#include <QPoint>
#include <QRect>
#include <optional>

namespace tarnwick {

// The tray host's bar around the icon or under the click, found on the X server: the panel and
// the menu hang from its edge instead of covering it or the icon. The host tells the icon's area
// (XEmbed) or only the click's point (StatusNotifierItem, where the pointer is still there).
class TrayBar final {
public:
    // The bar's area in the desktop's logical coordinates: another program's window under point,
    // neither one of ours nor one that covers the screen; absent without X11.
    static std::optional<QRect> at(const QPoint& point);
    // What a popup hangs from: the bar's slice across target (the icon's area, or the clicked
    // point). Without a bar, the edge of the screen's available area when a click was outside
    // it (a panel that reserves its room), else target itself.
    static PopupPlacement::Anchor anchor(const QRect& target, const std::optional<QRect>& bar,
                                         const QRect& available, const QRect& screen);
    // The same, with the bar looked up on the X server and the screen that holds target.
    static PopupPlacement::Anchor anchor(const QRect& target);
};

} // namespace tarnwick
