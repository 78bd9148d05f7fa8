/*
 * Remembers whether the last focus came by keyboard and draws the ring only then. The owner passes
 * on its focus events, repaints when told that the state flipped, and calls paint from its own
 * painting.
 */
#include "views/kit/FocusRing.h"

#include "views/kit/Tint.h"

#include <QFocusEvent>
#include <QPainter>
#include <utility>

namespace tarnwick {

bool FocusRing::focusIn(const QFocusEvent* event) {
    const auto reason = event->reason();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    // Stores the new state and compares it with the old: Tab after a click gives true, Tab after
    // Tab gives false.
    return std::exchange(isShown_, byKeyboard) != byKeyboard;
}

bool FocusRing::focusOut() {
    return std::exchange(isShown_, false);
}

void FocusRing::paint(QPainter& painter, const QRectF& area, qreal radius, const QPalette& palette,
                      qreal width) const {
    if (!isShown_) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Tint::focus(palette), width));
    // A pen straddles its path: at width 1.5 the inset of 0.75 keeps the stroke inside area.
    const qreal inset = width / 2;
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

} // namespace tarnwick
