/*
 * Feeds focus events to the ring and repaints only when its state changes; subclasses draw it
 * through focusRing().
 */
#include "views/kit/KeyboardButton.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace tarnwick {

KeyboardButton::KeyboardButton(QWidget* parent, bool returnClicks)
    : QAbstractButton(parent), returnClicks_(returnClicks) {}

void KeyboardButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    if (ring_.focusIn(event)) update();
}

void KeyboardButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    if (ring_.focusOut()) update();
}

void KeyboardButton::keyPressEvent(QKeyEvent* event) {
    // Return is the main key and Enter the keypad's; with returnClicks_ off, both go on to
    // QAbstractButton like other keys.
    if (returnClicks_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace tarnwick
