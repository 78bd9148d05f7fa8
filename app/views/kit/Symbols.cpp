/*
 * Turns a symbol's name into a tinted pixmap: the name becomes a resource path, the SVG is
 * rendered to a transparent image, recoloured, and kept in Qt's shared pixmap cache. icon goes
 * through pixmap, so it shares the cached results.
 */
#include "views/kit/Symbols.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace tarnwick {

namespace {

QString resourcePath(const QString& name) {
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

} // namespace

bool Symbols::exists(const QString& name) {
    // A slash is refused so that a name cannot reach into another resource folder.
    return !name.isEmpty() && !name.contains('/') && QFile::exists(resourcePath(name));
}

QPixmap Symbols::pixmap(const QString& name, int size, const QColor& color,
                        qreal devicePixelRatio) {
    if (size <= 0 || !exists(name)) return {};
    // Everything that changes the pixels is in the key, alpha included, as rgba() carries it.
    // Leave one out and a pixmap of the wrong colour or sharpness would be found.
    const auto key = QStringLiteral("symbol:%1:%2:%3:%4")
                         .arg(name)
                         .arg(size)
                         .arg(color.rgba(), 8, 16)
                         .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) return {};
    // Size 14 at a ratio of 1.5 gives 21 real pixels; setting the ratio on the result makes it
    // draw as 14 again.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // The drawings are black with their own opacities: tinting keeps each pixel's alpha.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    auto result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon Symbols::icon(const QString& name, const QColor& color, int size) {
    if (!exists(name)) return {};
    QIcon icon;
    icon.addPixmap(pixmap(name, size, color, 1.0));
    icon.addPixmap(pixmap(name, size, color, 2.0));
    return icon;
}

} // namespace tarnwick
