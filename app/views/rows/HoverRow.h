#pragma once

#include "RowAction.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QMenu;

namespace tarnwick {

// What the panel's rows share: the pointer over any part of the row, empty space included,
// makes it hovered and tints its rounded background; a click anywhere that no control takes
// activates it; a right click opens its menu.
class HoverRow : public QWidget {
    Q_OBJECT
public:
    bool isHovered() const { return isHovered_; }
    // Hover worked out again from where the pointer is now. Enter and leave events do not
    // always come: a menu held the pointer, the list scrolled or rows moved under it.
    void syncHover();

    // The row's menu while it is open.
    QMenu* menu() const { return menu_; }
    // Opens the row's menu at a point on the screen, without waiting for it to close.
    void showMenu(const QPoint& globalPosition);
    // What the row's menu holds if it opens now, and what choosing one of its entries does.
    virtual std::vector<RowMenuEntry> menuEntries() const = 0;
    virtual void run(const RowMenuEntry& entry) = 0;

signals:
    // The row's menu has closed: the pointer may be somewhere else by now.
    void menuClosed();

protected:
    explicit HoverRow(QWidget* parent);

    virtual void hoverChanged() = 0;
    virtual void activate() = 0;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    bool isHovered_ = false;
    bool isPressed_ = false;
    QPointer<QMenu> menu_;
};

} // namespace tarnwick
