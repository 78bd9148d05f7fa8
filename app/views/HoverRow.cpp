/*
 * Turns raw pointer events into the three calls a subclass implements. Enter, leave and hide all
 * go through setHovered, which drops repeats, while a press and its release are paired into a
 * click.
 */
#include "HoverRow.h"

#include "Tint.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tarnwick {

namespace {
constexpr qreal cornerRadius = 8;
}

HoverRow::HoverRow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
}

void HoverRow::setHovered(bool hovered) {
    if (hovered == isHovered_) return;
    // Stored before hoverChanged runs, so a subclass that asks isHovered() there gets the new
    // state.
    isHovered_ = hovered;
    update();
    hoverChanged();
}

void HoverRow::enterEvent(QEnterEvent*) {
    setHovered(true);
}

void HoverRow::leaveEvent(QEvent*) {
    setHovered(false);
}

void HoverRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A row that disappears under the pointer gets no leave event of its own.
    setHovered(false);
}

void HoverRow::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    isPressed_ = event->button() == Qt::LeftButton;
}

void HoverRow::mouseReleaseEvent(QMouseEvent* event) {
    const bool clicked = isPressed_ && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    // Cleared even when the release falls outside the row, so a cancelled press cannot count
    // towards a later release.
    isPressed_ = false;
    if (clicked) activate();
}

void HoverRow::contextMenuEvent(QContextMenuEvent* event) {
    openMenu(event->globalPos());
}

void HoverRow::paintEvent(QPaintEvent*) {
    if (!isHovered_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, Tint::wash(palette()));
}

} // namespace tarnwick
