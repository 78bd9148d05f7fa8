#include "SymbolButton.h"

#include "Symbols.h"

#include <QFocusEvent>
#include <QPainter>

namespace tarnwick {

SymbolButton::SymbolButton(QString symbol, int symbolSize, int width, std::function<QColor()> color,
                           const QString& label, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize), width_(width),
      color_(std::move(color)) {
    setLabel(label);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void SymbolButton::setLabel(const QString& label) {
    setToolTip(label);
    setAccessibleName(label);
}

void SymbolButton::setOpacity(qreal opacity) {
    opacity_ = opacity;
    update();
}

void SymbolButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    showsFocus_ =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void SymbolButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    showsFocus_ = false;
}

QSize SymbolButton::sizeHint() const {
    return {width_, qMax(symbolSize_ + 2, 18)};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    auto color = color_();
    if (isDown()) color = color.darker(130);
    painter.setOpacity(opacity_);
    const auto pixmap = Symbols::pixmap(symbol_, symbolSize_, color, devicePixelRatioF());
    const QRect target((width() - symbolSize_) / 2, (height() - symbolSize_) / 2, symbolSize_,
                       symbolSize_);
    painter.drawPixmap(target, pixmap);
    if (showsFocus_) {
        painter.setOpacity(0.5);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

} // namespace tarnwick
