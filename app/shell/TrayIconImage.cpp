#include "TrayIconImage.h"

#include "Brand.h"
#include "CountGlyphs.h"
#include "Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tarnwick {

namespace {

const Brand::Colors idleColors{QColor(160, 160, 168), QColor(104, 104, 114)};

} // namespace

QString TrayIconImage::countText(int count) {
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QImage TrayIconImage::draw(int size, qreal devicePixelRatio) const {
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    const qreal s = size;

    // The badge, with a hairline rim so its edge holds on any panel colour.
    const QRectF badge(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QPainterPath path;
    path.addRoundedRect(badge, s * 0.22, s * 0.22);
    painter.fillPath(path, Brand::diagonal(badge, isOpen ? Brand::serverColors() : idleColors));
    painter.setPen(QPen(QColor(0, 0, 0, 60), qMax(1.0, s / 24)));
    painter.drawPath(path);

    const bool counts = count && *count > 0;
    // With a count the door moves up and left to leave the bottom right to the number.
    const qreal doorSide = counts ? s * 0.62 : s * 0.72;
    const QPointF doorAt =
        counts ? QPointF(s * 0.1, s * 0.08) : QPointF((s - doorSide) / 2, (s - doorSide) / 2);
    const auto symbol =
        isOpen ? QStringLiteral("door.left.hand.open") : QStringLiteral("door.left.hand.closed");
    painter.drawPixmap(QRectF(doorAt, QSizeF(doorSide, doorSide)),
                       Symbols::pixmap(symbol, qRound(doorSide), Qt::white, devicePixelRatio),
                       QRectF());

    if (counts) {
        const auto text = countText(*count);
        // Small icons give the number more of their room: it has to be read at 16 pixels.
        const qreal height = s <= 16 ? s * 0.66 : s * 0.56;
        const qreal padding = s * 0.14;
        // "99+" is the widest text; its glyphs shrink until it fits the icon's width.
        qreal glyphs = height * 0.64;
        const qreal room = s * 0.96 - padding;
        if (CountGlyphs::width(text, glyphs) > room)
            glyphs *= room / CountGlyphs::width(text, glyphs);
        const qreal textWidth = CountGlyphs::width(text, glyphs);
        const qreal width = qMin(s, qMax(height, textWidth + padding));
        const QRectF pill(s - width, s - height, width, height);
        painter.setPen(QPen(Qt::white, s <= 16 ? 0.75 : qMax(1.0, s / 22)));
        painter.setBrush(QColor(28, 28, 30, 235));
        painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), height / 2, height / 2);
        const QPointF origin(pill.center().x() - textWidth / 2, pill.center().y() - glyphs / 2);
        painter.fillPath(CountGlyphs::path(text, glyphs).translated(origin), Qt::white);
    }

    if (hasDot) {
        const qreal d = s * 6.0 / 22.0;
        const QRectF dot(s - d, 0, d, d);
        painter.setPen(QPen(Qt::white, qMax(1.0, s / 22)));
        painter.setBrush(dotColor.isValid() ? dotColor : QColor(10, 132, 255));
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon TrayIconImage::icon() const {
    QIcon icon;
    for (const int size : sizes)
        icon.addPixmap(QPixmap::fromImage(draw(size)));
    return icon;
}

} // namespace tarnwick
