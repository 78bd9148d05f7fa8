/*
 * Draws the tray icon from the struct's fields and picks the ink and the theme name that go with
 * it. draw() works in logical units on a canvas of device pixels, in layers: the badge, then the
 * number or the door, then the dot. In one colour without a count, an SVG replaces the first two.
 * icon() wraps a copy in an engine that calls draw() again for the size it is asked for.
 */
#include "shell/TrayIconImage.h"

#include "shell/CountGlyphs.h"
#include "shell/TrayIconEngine.h"
#include "tarnwick/BuildInfo.h"
#include "views/kit/Brand.h"
#include "views/kit/Symbols.h"
#include "views/kit/Tint.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace tarnwick {

namespace {

const Brand::Colors idleColors{QColor(160, 160, 168), QColor(104, 104, 114)};

// The door in one colour, as installed in the icon theme, filled with ink.
QImage symbolic(bool isOpen, int size, qreal devicePixelRatio, const QColor& ink) {
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(isOpen ? QStringLiteral(":/icons/tarnwick-symbolic.svg")
                                 : QStringLiteral(":/icons/tarnwick-idle-symbolic.svg"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the picture's coverage and takes the colour from the fill, so the SVG's own
    // colours do not matter.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), ink);
    return image;
}

} // namespace

QString TrayIconImage::countText(int count) {
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

// A translucent background is laid over white first, so that contrast is measured on an opaque
// colour. White wins a tie.
QColor TrayIconImage::inkOn(const QColor& background) {
    const QColor dark(46, 52, 54);
    const QColor light(Qt::white);
    const auto opaque = Tint::over(background, Qt::white);
    return Tint::contrast(dark, opaque) > Tint::contrast(light, opaque) ? dark : light;
}

QString TrayIconImage::symbolicName() const {
    if (!monochrome || isInkFromBar || (count && *count > 0) || hasDot) return {};
    return QString::fromUtf8(BuildInfo::appID().data(),
                             static_cast<qsizetype>(BuildInfo::appID().size())) +
           (isOpen ? QStringLiteral("-symbolic") : QStringLiteral("-idle-symbolic"));
}

QColor TrayIconImage::monochromeInk(const QString& desktop, const QPalette& palette) {
    // The colon-separated list is matched by whole entries: ubuntu:GNOME counts as GNOME, while
    // GNOME-Flashback alone does not.
    if (desktop.split(QLatin1Char(':')).contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return Qt::white;
    return palette.color(QPalette::WindowText);
}

QImage TrayIconImage::draw(int size, qreal devicePixelRatio) const {
    // Size 22 at ratio 2 makes 44 pixels; at least one is kept so that the image is not null.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    const qreal s = size;
    const QColor ink = monochrome.value_or(Qt::white);

    // The badge: filled, with a hairline rim so its edge holds on any panel colour; or, in
    // monochrome, its outline alone, as in the themed icon, with the door drawn from it.
    const QRectF badge = monochrome ? QRectF(s / 16, s / 16, s * 14 / 16, s * 14 / 16)
                                    : QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    // A count of 0 is drawn like no count, with the door.
    const bool counted = count && *count > 0;
    if (monochrome && !counted) {
        // symbolic() returns device pixels already, so the scale is lifted while they are copied
        // and put back for the dot.
        painter.resetTransform();
        painter.drawImage(0, 0, symbolic(isOpen, size, devicePixelRatio, ink));
        painter.scale(devicePixelRatio, devicePixelRatio);
    } else if (monochrome) {
        const qreal line = qMax(1.0, s * 1.25 / 16);
        QPainterPath outline;
        // Inset by half the line so that the stroke's outer edge lies on the badge: at size 16 the
        // line is 1.25, the path starts at 1.625 and its radius is 2.875, which makes 3.5 on the
        // outside.
        outline.addRoundedRect(badge.adjusted(line / 2, line / 2, -line / 2, -line / 2),
                               s * 3.5 / 16 - line / 2, s * 3.5 / 16 - line / 2);
        painter.setPen(QPen(ink, line));
        painter.drawPath(outline);
    } else {
        QPainterPath path;
        path.addRoundedRect(badge, s * 0.22, s * 0.22);
        painter.fillPath(path, Brand::diagonal(badge, isOpen ? Brand::serverColors() : idleColors));
        painter.setPen(QPen(QColor(0, 0, 0, 60), qMax(1.0, s / 24)));
        painter.drawPath(path);
    }

    if (counted) {
        // The number fills the badge: at 16 pixels a digit is nine pixels tall.
        const auto text = countText(*count);
        const qreal room = badge.width() * 0.8;
        qreal height = s * 0.58;
        // Shrinks in proportion: at size 16 in one colour the room is 11.2, so a text 14 wide at
        // height 9.28 ends up 7.424 high.
        if (CountGlyphs::width(text, height) > room)
            height *= room / CountGlyphs::width(text, height);
        const qreal width = CountGlyphs::width(text, height);
        const QPointF origin(badge.center().x() - width / 2, badge.center().y() - height / 2);
        painter.fillPath(CountGlyphs::path(text, height).translated(origin), ink);
    } else if (!monochrome) {
        const qreal side = s * 0.72;
        const auto symbol = isOpen ? QStringLiteral("door.left.hand.open")
                                   : QStringLiteral("door.left.hand.closed");
        painter.drawPixmap(QRectF(QPointF((s - side) / 2, (s - side) / 2), QSizeF(side, side)),
                           Symbols::pixmap(symbol, qRound(side), ink, devicePixelRatio), QRectF());
    }

    if (hasDot) {
        const qreal d = s * 6.0 / 22.0;
        const QRectF dot(s - d, 0, d, d);
        if (monochrome) {
            // Cut out of the outline around it, so the dot reads as a dot in one colour too.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            const qreal cut = qMax(1.0, s / 16);
            painter.setPen(Qt::NoPen);
            // Clear erases under the shape whatever the brush's colour; SourceOver has to be back
            // before the dot itself is drawn.
            painter.setBrush(Qt::black);
            painter.drawEllipse(dot.adjusted(-cut, -cut, cut, cut));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.setPen(QPen(monochrome ? Qt::transparent : Qt::white, qMax(1.0, s / 22)));
        painter.setBrush(monochrome ? ink : (dotColor.isValid() ? dotColor : QColor(10, 132, 255)));
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.end();
    // Set only after painting: with the ratio set earlier, QPainter would apply it by itself on
    // top of the scale above.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// The QIcon owns the engine, and the engine holds its own copy, so later changes to this struct do
// not reach the icon.
QIcon TrayIconImage::icon(const QString& themeName) const {
    return QIcon(new TrayIconEngine(*this, themeName));
}

} // namespace tarnwick
