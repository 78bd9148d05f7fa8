/*
 * Renders the SVG afresh for each request and keeps no state; pixmap() prepares a transparent
 * image and lets paint() do the drawing.
 */
#include "views/kit/AppIconEngine.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tarnwick {

QPixmap AppIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    // The painter must let go of the image before it is moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

void AppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    QSvgRenderer renderer(QStringLiteral(":/icons/tarnwick.svg"));
    // If the SVG cannot be loaded the target stays untouched, so pixmap() returns a fully
    // transparent picture.
    if (!renderer.isValid()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    renderer.render(painter, QRectF(rect));
    painter->restore();
}

QIconEngine* AppIconEngine::clone() const {
    // With no state to copy, a new engine equals this one.
    return new AppIconEngine;
}

QString AppIconEngine::key() const {
    return QStringLiteral("tarnwick-app-icon");
}

QList<QSize> AppIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    // Sizes to advertise, not limits: paint() scales to whatever rectangle it gets.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        sizes.append(QSize(size, size));
    return sizes;
}

} // namespace tarnwick
