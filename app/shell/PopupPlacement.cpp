#include "PopupPlacement.h"

#include <algorithm>

namespace tarnwick {

QPoint PopupPlacement::place(const QRect& anchor, const QSize& popup, const QRect& available) {
    const bool below = anchor.center().y() < available.center().y();
    int x = anchor.center().x() - popup.width() / 2;
    int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - popup.height();
    // Clamp so the whole panel stays on screen; the left and top edges win on a tiny screen.
    x = std::max(available.left(), std::min(x, available.right() + 1 - popup.width()));
    y = std::max(available.top(), std::min(y, available.bottom() + 1 - popup.height()));
    return {x, y};
}

} // namespace tarnwick
