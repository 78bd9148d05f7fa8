#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarnwick {

// Where a popup opens next to the tray, the way a panel's own menus do: hanging from the tray
// bar's edge on the side away from the screen edge the bar sits at, aligned with the icon's
// leading edge (its trailing edge when that runs off the screen), flipped to the other side when
// it does not fit, and kept inside the screen's available area.
class PopupPlacement final {
public:
    // Pixels between an icon and the popup when the bar around the icon is unknown.
    static constexpr int gap = 4;
    // How far from a screen edge an icon or a click counts as being in a bar along that edge.
    static constexpr int edgeBand = 64;

    enum class Side { Below, Above, Right, Left };

    struct Anchor {
        QRect area; // what the popup hangs from
        Side side = Side::Below;
        int gap = 0;
        bool operator==(const Anchor&) const = default;
    };

    // Hanging from a tray bar: the bar's slice across target (the icon, or the clicked point),
    // flush against the bar's edge. The side comes from the bar's shape and place on screen,
    // never from where in the bar the icon sits.
    static Anchor fromBar(const QRect& bar, const QRect& target, const QRect& screen);
    // Without a bar: next to target itself, on the side away from the screen edge it is in a bar
    // along (top and bottom first: at a corner, bars run across more often than down).
    static Anchor fromIcon(const QRect& target, const QRect& screen);

    // The largest popup that fits on the anchor's side (or on the other side, when that has more
    // room), inside available.
    static QSize room(const Anchor& anchor, const QRect& available);
    static QPoint place(const Anchor& anchor, const QSize& popup, const QRect& available);
};

} // namespace tarnwick
