/*
 * Paints its own text, cut afresh to the current width each time, so text() stays whole and a
 * label that widens shows more again.
 */
#include "views/kit/ElidedLabel.h"

#include <QPainter>

namespace tarnwick {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QSize ElidedLabel::minimumSizeHint() const {
    // QLabel asks for the whole line's width, which would keep a layout from shrinking it; qMin
    // keeps a short text from asking for more than it needs.
    const auto hint = QLabel::minimumSizeHint();
    return {qMin(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("M…M"))),
            hint.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_.isValid() ? color_ : palette().color(foregroundRole()));
    const auto shown = fontMetrics().elidedText(text(), mode_, contentsRect().width());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

} // namespace tarnwick
