/*
 * Supplies the SVG icon either as one pixmap drawn now or as an icon that draws itself on request.
 */
#include "views/kit/AppIcon.h"

#include "views/kit/AppIconEngine.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tarnwick {

QPixmap AppIcon::pixmap(int size, qreal devicePixelRatio) {
    QSvgRenderer renderer(QStringLiteral(":/icons/tarnwick.svg"));
    // A size of 16 at ratio 1.5 gives 24 pixels; the minimum of 1 avoids a null image, which
    // cannot be painted on.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    auto pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon AppIcon::icon() {
    // QIcon takes ownership of the engine.
    return QIcon(new AppIconEngine);
}

} // namespace tarnwick
