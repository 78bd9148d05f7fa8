#pragma once

#include "views/kit/KeyboardButton.h"

#include <QColor>
#include <functional>

namespace tarnwick {

// A borderless button that shows only a symbol. Its tooltip is also its accessible name, so
// screen readers and desktop automation can find it. Its opacity can be animated.
class SymbolButton final : public KeyboardButton {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    // color is asked at every paint, so the symbol follows the palette.
    SymbolButton(QString symbol, int symbolSize, int width, std::function<QColor()> color,
                 const QString& label, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }
    void setLabel(const QString& label);
    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    int symbolSize_;
    int width_;
    std::function<QColor()> color_;
    qreal opacity_ = 1.0;
};

} // namespace tarnwick
