/*
 * An on/off control whose look hangs on position_, from 0 (off) to 1 (on). A click goes through
 * nextCheckState and slides there; setChecked from code goes through checkStateSet and jumps.
 * Painting blends the track's colour and places the knob from that same value.
 */
#include "views/kit/Switch.h"

#include "views/kit/Tint.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace tarnwick {

Switch::Switch(const QString& name, QWidget* parent) : KeyboardButton(parent, false) {
    setCheckable(true);
    setAccessibleName(name);
    setText(name); // what screen readers read; the label beside it is what users see
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Switch::setCheckedQuietly(bool checked) {
    // Only signals are held back; checkStateSet is a virtual call, so the knob still moves.
    const QSignalBlocker blocker(this);
    setChecked(checked);
}

void Switch::setPosition(qreal position) {
    position_ = position;
    update();
}

// Qt skips this for a setChecked made inside nextCheckState, so a click does not jump before it
// slides.
void Switch::checkStateSet() {
    position_ = isChecked() ? 1 : 0;
    update();
}

void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    slide();
}

void Switch::slide() {
    auto* animation = new QPropertyAnimation(this, "position", this);
    animation->setDuration(120);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // With no start value set, the slide begins at the current position, so a click midway turns
    // back from there.
    animation->setEndValue(isChecked() ? 1.0 : 0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor off = Tint::wash(palette(), 0.22);
    QColor on = Tint::accent(palette());
    QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * position_,
                                   off.greenF() + (on.greenF() - off.greenF()) * position_,
                                   off.blueF() + (on.blueF() - off.blueF()) * position_,
                                   off.alphaF() + (on.alphaF() - off.alphaF()) * position_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    focusRing().paint(painter, QRectF(rect()), height() / 2.0, palette());
    const qreal knob = track.height() - 4;
    // In a 40 by 24 widget the track is 38 by 22 and the knob 18, so x runs from 3 to 19, leaving
    // 2 at either end.
    const qreal x = track.left() + 2 + (track.width() - knob - 4) * position_;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace tarnwick
