/*
 * Paints a symbol centred in a fixed square, turned and faded as asked. turnTo animates the angle
 * property, and every frame comes back through setAngle, which repaints; the symbol and its colour
 * are looked up anew at each paint.
 */
#include "views/kit/SymbolView.h"

#include "views/kit/Symbols.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace tarnwick {

SymbolView::SymbolView(QString symbol, int size, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), size_(size), color_(std::move(color)) {
    setFixedSize(size, size);
}

void SymbolView::setAngle(qreal degrees) {
    angle_ = degrees;
    update();
}

void SymbolView::turnTo(qreal degrees, int duration) {
    // qFuzzyCompare is relative and useless against zero, hence the 1 added to both sides.
    if (qFuzzyCompare(degrees + 1, angle_ + 1)) return;
    if (!isVisible() || duration <= 0) return setAngle(degrees);
    // No start value is set, so the turn begins at the current angle. The animation is this
    // widget's child and dies with it.
    auto* animation = new QPropertyAnimation(this, "angle", this);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(degrees);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SymbolView::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, opacity_)) return;
    opacity_ = opacity;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity_);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    painter.drawPixmap(QRectF(-size_ / 2.0, -size_ / 2.0, size_, size_),
                       Symbols::pixmap(symbol_, size_, color_(), devicePixelRatioF()), QRectF());
}

} // namespace tarnwick
