/*
 * Draws one port as a capsule-shaped button whose text, accessible name and size all follow from
 * the port number. The constructor and setPort write the text, sizeHint measures it and paintEvent
 * draws it, so a port change has to go through setPort to keep them in step. Being the main port
 * changes only the colours.
 */
#include "views/rows/PortChip.h"

#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"

#include <QPainter>

namespace tarnwick {

namespace {
constexpr int horizontalInset = 6;
constexpr int verticalInset = 2;
} // namespace

PortChip::PortChip(std::uint16_t port, bool isMain, QWidget* parent)
    : KeyboardButton(parent), port_(port), isMain_(isMain) {
    setText(QStringLiteral(":%1").arg(port));
    setAccessibleName(tr("Port %1").arg(port));
    setFont(Fonts::sized(11.5, QFont::DemiBold, true));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached along its row with the arrow keys, not with Tab.
    setFocusPolicy(Qt::NoFocus);
}

void PortChip::setPort(std::uint16_t port, bool isMain, const QString& does) {
    // Set ahead of the check below, because what a click does can change while the port stays the
    // same.
    setAccessibleDescription(does);
    if (port == port_ && isMain == isMain_) return;
    port_ = port;
    isMain_ = isMain;
    setText(QStringLiteral(":%1").arg(port));
    setAccessibleName(tr("Port %1").arg(port));
    // The width follows the text, and ":80" is narrower than ":8080", so the layout has to ask for
    // the size again.
    updateGeometry();
    update();
}

QSize PortChip::sizeHint() const {
    const auto metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()) + 2 * horizontalInset,
            metrics.height() + 2 * verticalInset};
}

void PortChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto fill = isMain_ ? Tint::accent(palette()) : Tint::wash(palette());
    if (isMain_) fill.setAlphaF(static_cast<float>(Tint::accentFill));
    if (isDown()) fill.setAlphaF(fill.alphaF() * 1.8f);
    // Half a pixel comes off each side: a chip 40 by 18 gets a capsule 39 by 17 with radius 8.5,
    // so its ends are half circles.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    focusRing().paint(painter, QRectF(rect()), height() / 2.0, palette());
    painter.setPen(isMain_ ? Tint::accentText(palette()) : Tint::secondary(palette()));
    // ":3000" reads left to right in every language; right to left it would be "3000:".
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tarnwick
