/*
 * Turns text into a fillable outline: each character gets a centre line, a stroker widens it with
 * round caps, and the results are laid out from left to right. Measuring and drawing use the same
 * advances and gap, so width() matches path() only while both step through the text alike.
 */
#include "shell/CountGlyphs.h"

#include <QPainterPathStroker>

namespace tarnwick::CountGlyphs {

namespace {

// Proportions of the glyph height.
constexpr qreal stroke = 0.19;
constexpr qreal digitWidth = 0.64; // outside of the strokes
constexpr qreal plusWidth = 0.56;
constexpr qreal gap = 0.1;

qreal advance(QChar c) {
    return c == '+' ? plusWidth : digitWidth;
}

// The centre line of one glyph. Coordinates are in a unit box that maps onto the space inside
// half a stroke of the glyph's edges, so round caps never reach past them.
QPainterPath centreLine(QChar c, QRectF box) {
    const auto at = [&](qreal x, qreal y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    const auto ellipse = [&](QPainterPath& p, qreal cx, qreal cy, qreal rx, qreal ry) {
        p.addEllipse(at(cx, cy), rx * box.width(), ry * box.height());
    };
    QPainterPath p;
    switch (c.unicode()) {
    case '0':
        p.addRoundedRect(box, box.width() / 2, box.width() / 2);
        break;
    case '1':
        p.moveTo(at(0.1, 0.24));
        p.lineTo(at(0.62, 0));
        p.lineTo(at(0.62, 1));
        break;
    case '2':
        p.moveTo(at(0, 0.26));
        // The control points above the box pull the curve just up to its top: halfway, y is (0.26
        // - 0.24 - 0.27 + 0.27) / 8, about 0.
        p.cubicTo(at(0.02, -0.08), at(1, -0.09), at(1, 0.27));
        p.cubicTo(at(1, 0.5), at(0.3, 0.7), at(0, 1));
        p.lineTo(at(1, 1));
        break;
    case '3':
        p.moveTo(at(0.02, 0.12));
        p.cubicTo(at(0.35, -0.06), at(1, -0.04), at(0.96, 0.24));
        p.cubicTo(at(0.93, 0.44), at(0.6, 0.47), at(0.32, 0.47));
        p.cubicTo(at(0.72, 0.47), at(1, 0.56), at(1, 0.74));
        p.cubicTo(at(1, 1.04), at(0.3, 1.06), at(0, 0.87));
        break;
    case '4':
        p.moveTo(at(0.78, 1));
        p.lineTo(at(0.78, 0));
        p.lineTo(at(0, 0.7));
        p.lineTo(at(1, 0.7));
        break;
    case '5':
        p.moveTo(at(0.96, 0));
        p.lineTo(at(0.1, 0));
        p.lineTo(at(0.04, 0.46));
        p.cubicTo(at(0.34, 0.34), at(1, 0.34), at(1, 0.68));
        p.cubicTo(at(1, 1.04), at(0.3, 1.06), at(0, 0.88));
        break;
    case '6':
        p.moveTo(at(0.9, 0.04));
        p.cubicTo(at(0.36, -0.08), at(0, 0.22), at(0, 0.68));
        // Centred at 0.5 with radius 0.5, the bowl has its left edge at x = 0, where the stem's
        // curve ends.
        ellipse(p, 0.5, 0.68, 0.5, 0.32);
        break;
    case '7':
        p.moveTo(at(0, 0));
        p.lineTo(at(1, 0));
        p.lineTo(at(0.32, 1));
        break;
    case '8':
        ellipse(p, 0.5, 0.24, 0.42, 0.24);
        ellipse(p, 0.5, 0.73, 0.5, 0.27);
        break;
    case '9':
        ellipse(p, 0.5, 0.32, 0.5, 0.32);
        p.moveTo(at(1, 0.32));
        p.cubicTo(at(1, 0.78), at(0.64, 1.08), at(0.1, 0.96));
        break;
    case '+':
        p.moveTo(at(0.5, 0.18));
        p.lineTo(at(0.5, 0.86));
        p.moveTo(at(0, 0.52));
        p.lineTo(at(1, 0.52));
        break;
    default:
        break;
    }
    return p;
}

} // namespace

qreal width(const QString& text, qreal height) {
    qreal w = 0;
    for (const QChar c : text)
        w += advance(c) * height;
    // Gaps stand only between glyphs: "12" at height 10 takes 6.4 + 6.4 + 1 = 13.8. Without the
    // check, empty text would come out as minus one gap.
    return text.isEmpty() ? 0 : w + gap * height * (text.size() - 1);
}

QPainterPath path(const QString& text, qreal height) {
    QPainterPathStroker stroker;
    stroker.setWidth(stroke * height);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const qreal half = stroke * height / 2;
    QPainterPath outline;
    // Strokes overlap where lines cross, as in the plus; the default odd-even rule would leave
    // holes there.
    outline.setFillRule(Qt::WindingFill);
    qreal x = 0;
    for (const QChar c : text) {
        const qreal w = advance(c) * height;
        // Half a stroke stays free on every side: at height 10 a digit is 6.4 wide and its box 4.5
        // by 8.1.
        const QRectF box(x + half, half, w - 2 * half, height - 2 * half);
        outline.addPath(stroker.createStroke(centreLine(c, box)));
        x += w + gap * height;
    }
    return outline;
}

} // namespace tarnwick::CountGlyphs
