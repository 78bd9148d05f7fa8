#pragma once

#include "views/kit/Brand.h"

#include <QWidget>

namespace tarnwick {

// A white symbol on a rounded square filled with a brand gradient: container rows, the welcome
// window's features, and the server badges.
class BadgeView final : public QWidget {
    Q_OBJECT
public:
    struct Style {
        int side = 20;
        qreal radius = 6;
        int symbolSize = 11;
        Brand::Colors colors;
    };

    BadgeView(QString symbol, Style style, QWidget* parent = nullptr);
    void setOpacity(qreal opacity);

    static void paint(QPainter& painter, const QRectF& rect, qreal radius,
                      const Brand::Colors& colors, const QString& symbol, int symbolSize,
                      qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    Style style_;
    qreal opacity_ = 1.0;
};

} // namespace tarnwick
