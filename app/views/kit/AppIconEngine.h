#pragma once

#include <QIconEngine>

namespace tarnwick {

// Tarnwick's icon drawn at the size asked for, when it is asked for. An icon with every size
// drawn in advance holds 360 KB for as long as the program runs, while the tray mostly shows
// no window at all.
class AppIconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
};

} // namespace tarnwick
