#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace tarnwick {

// A symbol shown as a picture, not a control: the chevron of an engine's row, the network
// symbol of a details line. It can be turned (the chevron points down while expanded).
class SymbolView final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal angle READ angle WRITE setAngle)
public:
    SymbolView(QString symbol, int size, std::function<QColor()> color, QWidget* parent = nullptr);

    qreal angle() const { return angle_; }
    void setAngle(qreal degrees);
    // Turns to degrees over duration ms, easing out.
    void turnTo(qreal degrees, int duration);
    void setOpacity(qreal opacity);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    int size_;
    std::function<QColor()> color_;
    qreal angle_ = 0;
    qreal opacity_ = 1;
};

} // namespace tarnwick
