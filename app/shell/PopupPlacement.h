#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarnwick {

// Where a popup opens next to its anchor (the tray icon, or the slice of the tray's bar that was
// clicked), the way a menu does: on the side away from the screen edge the anchor sits at,
// aligned with the anchor's leading edge (its trailing edge when that runs off the screen),
// flipped to the other side when it does not fit, and kept inside the screen's available area.
class PopupPlacement final {
public:
    static constexpr int gap = 4; // pixels between the anchor and the popup

    enum class Side { Below, Above, Right, Left };

    static Side side(const QRect& anchor, const QRect& screen);
    // The largest popup that fits on the anchor's side (or on the other side, when that has more
    // room), inside available.
    static QSize room(const QRect& anchor, const QRect& available, const QRect& screen);
    static QPoint place(const QRect& anchor, const QSize& popup, const QRect& available,
                        const QRect& screen);
};

} // namespace tarnwick
