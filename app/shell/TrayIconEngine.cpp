#include "shell/TrayIconEngine.h"

#include <QPainter>

namespace tarnwick {

namespace {
int side(const QSize& size) {
    return std::max(1, std::min(size.width(), size.height()));
}
} // namespace

void TrayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawImage(rect, image_.draw(side(rect.size()), ratio));
}

QPixmap TrayIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    // Asked in device pixels: drawn at that many.
    return QPixmap::fromImage(image_.draw(side(size)));
}

QSize TrayIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    return {side(size), side(size)};
}

QList<QSize> TrayIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    // What a StatusNotifierItem host is offered; it takes the one it needs.
    QList<QSize> sizes;
    for (const int size : TrayIconImage::sizes)
        sizes << QSize(size, size);
    return sizes;
}

QIconEngine* TrayIconEngine::clone() const {
    return new TrayIconEngine(image_, name_);
}

QString TrayIconEngine::iconName() {
    return name_;
}

QString TrayIconEngine::key() const {
    return QStringLiteral("tarnwick-tray");
}

} // namespace tarnwick
