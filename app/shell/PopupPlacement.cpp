/*
 * Computes where a popup goes from plain rectangles, keeping no state between calls. fromBar or
 * fromIcon first turns a bar or an icon into an Anchor, which holds a rectangle, a side and a gap;
 * room and place then work from that Anchor and the screen's available area. Both measure with
 * roomOn, so a popup cut down to what room returns fits on the side place picks, as long as one
 * side has space. QRect's right() and bottom() are the last pixel inside, hence the + 1 where an
 * outer edge is meant.
 */
#include "shell/PopupPlacement.h"

#include <algorithm>

namespace tarnwick {

namespace {

using Side = PopupPlacement::Side;
using Anchor = PopupPlacement::Anchor;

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
int roomOn(Side side, const Anchor& anchor, const QRect& available) {
    const auto& area = anchor.area;
    switch (side) {
    case Side::Below:
        // Counts whole pixels between the gap and the available edge: with area.bottom() at 31, a
        // gap of 4 and available.bottom() at 1079, 1044 rows remain. The result is negative when
        // the area reaches past available, as with a bar that available leaves out.
        return available.bottom() - area.bottom() - anchor.gap;
    case Side::Above:
        return area.top() - anchor.gap - available.top();
    case Side::Right:
        return available.right() - area.right() - anchor.gap;
    case Side::Left:
        return area.left() - anchor.gap - available.left();
    }
    return 0;
}

// The side it opens on: the anchor's, unless the popup does not fit there and the other side
// has more room.
Side chosenSide(const Anchor& anchor, int extent, const QRect& available) {
    const auto other = opposite(anchor.side);
    const int room = roomOn(anchor.side, anchor, available);
    // A popup that fits on neither side moves only if that gains space. With 300 pixels here, 700
    // opposite and an extent of 400 it flips; on equal room it keeps the anchor's side.
    if (room < extent && roomOn(other, anchor, available) > room) return other;
    return anchor.side;
}

int clamped(int value, int low, int high) {
    // The leading edge wins when the popup is larger than the room.
    return std::max(low, std::min(value, high));
}

// The side away from the nearest screen edge, top and bottom first on a tie.
Side awayFromNearestEdge(const QRect& area, const QRect& screen) {
    const int top = area.top() - screen.top();
    const int bottom = screen.bottom() - area.bottom();
    const int left = area.left() - screen.left();
    const int right = screen.right() - area.right();
    const int nearest = std::min({top, bottom, left, right});
    if (nearest == top) return Side::Below;
    if (nearest == bottom) return Side::Above;
    if (nearest == left) return Side::Right;
    return Side::Left;
}

} // namespace

PopupPlacement::Anchor PopupPlacement::fromBar(const QRect& bar, const QRect& target,
                                               const QRect& screen) {
    const auto centre = bar.center();
    Side side;
    if (bar.width() > bar.height())
        side =
            centre.y() - screen.top() <= screen.bottom() - centre.y() ? Side::Below : Side::Above;
    else if (bar.height() > bar.width())
        side = centre.x() - screen.left() <= screen.right() - centre.x() ? Side::Right : Side::Left;
    else
        side = awayFromNearestEdge(bar, screen); // a square bar: one icon, in a corner or not
    // A target outside the bar is used as it is, since the intersection would be an empty slice
    // with nothing to align to.
    const auto across = target.intersected(bar).isEmpty() ? target : target.intersected(bar);
    if (isVertical(side))
        return {{across.left(), bar.top(), across.width(), bar.height()}, side, 0};
    return {{bar.left(), across.top(), bar.width(), across.height()}, side, 0};
}

PopupPlacement::Anchor PopupPlacement::fromIcon(const QRect& target, const QRect& screen) {
    const int top = target.top() - screen.top();
    const int bottom = screen.bottom() - target.bottom();
    const int left = target.left() - screen.left();
    const int right = screen.right() - target.right();
    Side side;
    // Top and bottom are tested before left and right, so an icon 20 pixels from the top and 5
    // from the left gets Below although the left edge is nearer.
    if (std::min(top, bottom) <= edgeBand)
        side = top <= bottom ? Side::Below : Side::Above;
    else if (std::min(left, right) <= edgeBand)
        side = left <= right ? Side::Right : Side::Left;
    else
        side = awayFromNearestEdge(target, screen);
    return {target, side, gap};
}

QSize PopupPlacement::room(const Anchor& anchor, const QRect& available) {
    const int along = std::max(roomOn(anchor.side, anchor, available),
                               roomOn(opposite(anchor.side), anchor, available));
    if (isVertical(anchor.side)) return {available.width(), std::max(0, along)};
    return {std::max(0, along), available.height()};
}

QPoint PopupPlacement::place(const Anchor& anchor, const QSize& popup, const QRect& available) {
    const auto& area = anchor.area;
    const auto chosen =
        chosenSide(anchor, isVertical(anchor.side) ? popup.height() : popup.width(), available);
    int x = 0;
    int y = 0;
    switch (chosen) {
    case Side::Below:
        y = area.bottom() + 1 + anchor.gap;
        break;
    case Side::Above:
        y = area.top() - anchor.gap - popup.height();
        break;
    case Side::Right:
        x = area.right() + 1 + anchor.gap;
        break;
    case Side::Left:
        x = area.left() - anchor.gap - popup.width();
        break;
    }
    if (isVertical(chosen)) {
        x = area.left();
        // With area spanning x 1880 to 1903, available ending at 1919 and a popup 360 wide, 2240
        // passes 1920, so the trailing edges line up at x = 1904 - 360 = 1544.
        if (x + popup.width() > available.right() + 1) x = area.right() + 1 - popup.width();
    } else {
        y = area.top();
        if (y + popup.height() > available.bottom() + 1) y = area.bottom() + 1 - popup.height();
    }
    // Both axes are clamped, so a popup too large for the chosen side is pushed back over the
    // anchor rather than off the available area.
    x = clamped(x, available.left(), available.right() + 1 - popup.width());
    y = clamped(y, available.top(), available.bottom() + 1 - popup.height());
    return {x, y};
}

} // namespace tarnwick
