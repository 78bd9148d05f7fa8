#pragma once

#include <QPalette>
#include <QRectF>

class QFocusEvent;
class QPainter;

namespace tarnwick {

// The ring a control draws while the keyboard gave it focus (Tab, or the arrows moving along a
// row), and not after a click.
class FocusRing final {
public:
    // Call from focusInEvent and focusOutEvent; false when nothing changed.
    bool focusIn(const QFocusEvent* event);
    bool focusOut();
    bool isShown() const { return isShown_; }
    void paint(QPainter& painter, const QRectF& area, qreal radius, const QPalette& palette,
               qreal width = 1.5) const;

private:
    bool isShown_ = false;
};

} // namespace tarnwick
