/*
 * Draws one tinted symbol as a button. Symbol, opacity and colour are read only in paintEvent, so
 * a setter just stores its value and asks for a repaint. The colour function is called at each
 * paint, which means it must stay callable, with whatever it captures, for as long as the button
 * lives.
 */
#include "views/kit/SymbolButton.h"

#include "views/kit/Symbols.h"

#include <QPainter>

namespace tarnwick {

SymbolButton::SymbolButton(QString symbol, int symbolSize, int width, std::function<QColor()> color,
                           const QString& label, QWidget* parent)
    : KeyboardButton(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize), width_(width),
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

QSize SymbolButton::sizeHint() const {
    // The height has a floor of 18: a 14 pixel symbol gives 16, so the button is 18 high; a 20
    // pixel one gives 22.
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
    // The symbol's opacity must not carry over to the focus ring, which stays fully visible on a
    // faded button.
    painter.setOpacity(1);
    focusRing().paint(painter, QRectF(rect()), 4, palette());
}

} // namespace tarnwick
