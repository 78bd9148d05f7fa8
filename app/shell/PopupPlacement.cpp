#include "PopupPlacement.h"

#include <algorithm>

namespace tarnwick {

namespace {

using Side = PopupPlacement::Side;

bool isVertical(Side side) {
    return side == Side::Below || side == Side::Above;
}

Side opposite(Side side) {
    switch (side) {
    case Side::Below:
        return Side::Above;
    case Side::Above:
        return Side::Below;
    case Side::Right:
        return Side::Left;
    case Side::Left:
        return Side::Right;
    }
    return side;
}

// The room on one side of the anchor, along the axis the popup opens on.
int roomOn(Side side, const QRect& anchor, const QRect& available) {
    const int gap = PopupPlacement::gap;
    switch (side) {
    case Side::Below:
        return available.bottom() - anchor.bottom() - gap;
    case Side::Above:
        return anchor.top() - gap - available.top();
    case Side::Right:
        return available.right() - anchor.right() - gap;
    case Side::Left:
        return anchor.left() - gap - available.left();
    }
    return 0;
}

// The side it opens on: the preferred one, unless the popup does not fit there and the other
// side has more room.
Side chosenSide(const QRect& anchor, int extent, const QRect& available, const QRect& screen) {
    const auto preferred = PopupPlacement::side(anchor, screen);
    const auto other = opposite(preferred);
    if (roomOn(preferred, anchor, available) < extent &&
        roomOn(other, anchor, available) > roomOn(preferred, anchor, available))
        return other;
    return preferred;
}

int clamped(int value, int low, int high) {
    // The leading edge wins when the popup is larger than the room.
    return std::max(low, std::min(value, high));
}

} // namespace

PopupPlacement::Side PopupPlacement::side(const QRect& anchor, const QRect& screen) {
    const auto centre = anchor.center();
    const int top = centre.y() - screen.top();
    const int bottom = screen.bottom() - centre.y();
    const int left = centre.x() - screen.left();
    const int right = screen.right() - centre.x();
    const int nearest = std::min({top, bottom, left, right});
    if (nearest == top) return Side::Below;
    if (nearest == bottom) return Side::Above;
    if (nearest == left) return Side::Right;
    return Side::Left;
}

QSize PopupPlacement::room(const QRect& anchor, const QRect& available, const QRect& screen) {
    const auto preferred = side(anchor, screen);
    const int along = std::max(roomOn(preferred, anchor, available),
                               roomOn(opposite(preferred), anchor, available));
    if (isVertical(preferred)) return {available.width(), std::max(0, along)};
    return {std::max(0, along), available.height()};
}

QPoint PopupPlacement::place(const QRect& anchor, const QSize& popup, const QRect& available,
                             const QRect& screen) {
    const auto preferred = side(anchor, screen);
    const auto chosen = chosenSide(anchor, isVertical(preferred) ? popup.height() : popup.width(),
                                   available, screen);
    int x = 0;
    int y = 0;
    switch (chosen) {
    case Side::Below:
        y = anchor.bottom() + 1 + gap;
        break;
    case Side::Above:
        y = anchor.top() - gap - popup.height();
        break;
    case Side::Right:
        x = anchor.right() + 1 + gap;
        break;
    case Side::Left:
        x = anchor.left() - gap - popup.width();
        break;
    }
    if (isVertical(chosen)) {
        x = anchor.left();
        if (x + popup.width() > available.right() + 1) x = anchor.right() + 1 - popup.width();
    } else {
        y = anchor.top();
        if (y + popup.height() > available.bottom() + 1) y = anchor.bottom() + 1 - popup.height();
    }
    x = clamped(x, available.left(), available.right() + 1 - popup.width());
    y = clamped(y, available.top(), available.bottom() + 1 - popup.height());
    return {x, y};
}

} // namespace tarnwick
