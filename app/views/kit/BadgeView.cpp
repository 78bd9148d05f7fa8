/*
 * Draws the badge through a static paint() that needs no widget, so other painting code can use it
 * too; the widget adds a fixed size and an opacity.
 */
#include "views/kit/BadgeView.h"

#include "views/kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tarnwick {

BadgeView::BadgeView(QString symbol, Style style, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), style_(std::move(style)) {
    setFixedSize(style_.side, style_.side);
}

void BadgeView::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, opacity_)) return;
    opacity_ = opacity;
    update();
}

void BadgeView::paint(QPainter& painter, const QRectF& rect, qreal radius,
                      const Brand::Colors& colors, const QString& symbol, int symbolSize,
                      qreal devicePixelRatio) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, Brand::diagonal(rect, colors));
    // Centres the symbol: with side 20 and symbol size 11 it starts at 10 - 5.5 = 4.5 and ends at
    // 15.5.
    const QRectF symbolRect(rect.center().x() - symbolSize / 2.0,
                            rect.center().y() - symbolSize / 2.0, symbolSize, symbolSize);
    // The empty source rectangle means the whole pixmap, whatever its size in device pixels.
    painter.drawPixmap(symbolRect, Symbols::pixmap(symbol, symbolSize, Qt::white, devicePixelRatio),
                       QRectF());
    painter.restore();
}

void BadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Set outside paint(), which leaves opacity alone, so it fades the gradient and the symbol
    // alike.
    painter.setOpacity(opacity_);
    paint(painter, QRectF(rect()), style_.radius, style_.colors, symbol_, style_.symbolSize,
          devicePixelRatioF());
}

} // namespace tarnwick
