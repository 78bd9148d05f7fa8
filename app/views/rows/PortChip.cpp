#include "PortChip.h"

#include "Fonts.h"
#include "Tint.h"

#include <QFocusEvent>
#include <QPainter>

namespace tarnwick {

namespace {
constexpr int horizontalInset = 6;
constexpr int verticalInset = 2;
} // namespace

PortChip::PortChip(std::uint16_t port, bool isMain, QWidget* parent)
    : QAbstractButton(parent), port_(port), isMain_(isMain) {
    setText(QStringLiteral(":%1").arg(port));
    setFont(Fonts::sized(11.5, QFont::DemiBold, true));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void PortChip::setPort(std::uint16_t port, bool isMain) {
    if (port == port_ && isMain == isMain_) return;
    port_ = port;
    isMain_ = isMain;
    setText(QStringLiteral(":%1").arg(port));
    updateGeometry();
    update();
}

QSize PortChip::sizeHint() const {
    const auto metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()) + 2 * horizontalInset,
            metrics.height() + 2 * verticalInset};
}

void PortChip::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    showsFocus_ =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void PortChip::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    showsFocus_ = false;
}

void PortChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto accent = Tint::accent(palette());
    auto fill = isMain_ ? accent : Tint::wash(palette());
    if (isMain_) fill.setAlphaF(0.16f);
    if (isDown()) fill.setAlphaF(fill.alphaF() * 1.8f);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(showsFocus_ ? QPen(accent, 1) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(isMain_ ? accent : Tint::secondary(palette()));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tarnwick
