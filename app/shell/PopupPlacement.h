#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarnwick {

// Where the panel opens: centred on its anchor (the tray icon, or where the user clicked), below it
// in the upper half of the screen and above it in the lower, within the screen's available area.
class PopupPlacement final {
public:
    static constexpr int gap = 4; // pixels between the anchor and the panel

    static QPoint place(const QRect& anchor, const QSize& popup, const QRect& available);
};

} // namespace tarnwick
