#pragma once

#include "shell/TrayIconImage.h"

#include <QIconEngine>

namespace tarnwick {

// The tray icon drawn at exactly the size a host asks for (16, 22, 24, 32, 48 pixels and their
// double-density sizes, or any other), never scaled from another size's picture. With a name,
// a StatusNotifierItem host is offered that icon of the theme too (Qt sends the icon's name).
class TrayIconEngine final : public QIconEngine {
public:
    explicit TrayIconEngine(TrayIconImage image, QString name = {})
        : image_(std::move(image)), name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;

private:
    TrayIconImage image_;
    QString name_;
};

} // namespace tarnwick
