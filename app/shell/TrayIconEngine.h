#pragma once

#include "TrayIconImage.h"

#include <QIconEngine>

namespace tarnwick {

// The tray icon drawn at exactly the size a host asks for (16, 22, 24, 32, 48 pixels and their
// double-density sizes, or any other), never scaled from another size's picture.
class TrayIconEngine final : public QIconEngine {
public:
    explicit TrayIconEngine(TrayIconImage image) : image_(std::move(image)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    TrayIconImage image_;
};

} // namespace tarnwick
