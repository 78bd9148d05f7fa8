#include "HoverRow.h"

#include "Tint.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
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
    isHovered_ = hovered;
    update();
    hoverChanged();
}

void HoverRow::syncHover() {
    // The widget the pointer is over: not this row when a menu or another window covers it, or
    // when the row is scrolled out of sight or on its way out.
    const auto* under = isVisible() ? QApplication::widgetAt(QCursor::pos()) : nullptr;
    setHovered(under && (under == this || isAncestorOf(under)));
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
    isPressed_ = event->button() == Qt::LeftButton;
}

void HoverRow::mouseReleaseEvent(QMouseEvent* event) {
    const bool clicked = isPressed_ && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    isPressed_ = false;
    if (clicked) activate();
}

void HoverRow::contextMenuEvent(QContextMenuEvent* event) {
    showMenu(event->globalPos());
}

void HoverRow::showMenu(const QPoint& globalPosition) {
    if (menu_) menu_->close();
    // On the heap and shown without a nested event loop: a refresh may retire this row while
    // the menu is open, and then the menu goes with it, as its child, outside any of its own
    // events. Closing deletes it.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu<RowAction>(*menu, menuEntries(), [this, menu](const RowMenuEntry& entry) {
        run(entry);
        menu->close(); // also when the choice came from a screen reader rather than a click
    });
    connect(menu, &QMenu::aboutToHide, this, &HoverRow::menuClosed, Qt::QueuedConnection);
    menu_ = menu;
    menu->popup(globalPosition);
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
