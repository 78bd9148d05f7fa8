#pragma once

#include "views/rows/RowAction.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QMenu;

namespace tarnwick {

// What the panel's rows share. The pointer over any part of a row, empty space included, makes
// it hovered and tints its rounded background; while the list is driven from the keyboard, the
// focused row shows that instead. A click anywhere no control takes, or Return, activates it; a
// right click, the Menu key or Shift+F10 opens its menu; the keys its menu shows beside its
// items run them (Delete stops it, Shift+Delete forces it, Ctrl+C copies its address), and Left
// and Right move along its controls.
class HoverRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int copiedDuration = 1200; // ms the copy button shows its checkmark

    // Whether the row shows the hover look: the pointer is over it, or, while the keyboard
    // drives the list, it has the focus.
    bool isHovered() const { return isKeyboardDriven_ ? isCurrent_ : isPointerOver_; }
    bool isCopied() const { return isCopied_; }
    // Hover worked out again from where the pointer is now. Enter and leave events do not
    // always come: a menu held the pointer, the list scrolled or rows moved under it.
    void syncHover();
    // Set by the list for all its rows at once.
    void setKeyboardDriven(bool driven);

    // The row's menu while it is open.
    QMenu* menu() const { return menu_; }
    // Opens the row's menu at a point on the screen, without waiting for it to close.
    void showMenu(const QPoint& globalPosition);
    // What the row's menu holds if it opens now, and what choosing one of its entries does.
    virtual std::vector<RowMenuEntry> menuEntries() const = 0;
    virtual void run(const RowMenuEntry& entry) = 0;
    // Runs the menu entry with this action, if the menu has one now; false otherwise.
    bool runAction(RowAction action);
    // What a click on the row does.
    virtual void activate() = 0;
    // The controls at the row's end that are shown now, left to right.
    virtual std::vector<QWidget*> controls() const = 0;

signals:
    // The row's menu has closed: the pointer may be somewhere else by now.
    void menuClosed();
    // Keys that move through the list rather than the row: Up, Down, Home, End, Page Up/Down.
    void navigate(int key);
    // Text typed on the row: it narrows the list.
    void typed(const QString& text);
    // The pointer moved over the row: it drives the list again.
    void pointerMoved();
    // A key the row answers to was pressed: the keyboard drives the list.
    void keyboardUsed();

protected:
    explicit HoverRow(QWidget* parent);

    virtual void hoverChanged() = 0;
    // Shows the copy button's checkmark for a moment; every copy has its own reset.
    void confirmCopy();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLook(bool pointerOver, bool current, bool keyboardDriven);
    void moveAlongControls(int step);
    void updateCurrent();

    bool isPointerOver_ = false;
    bool isCurrent_ = false; // the focus is on the row or one of its controls
    bool isKeyboardDriven_ = false;
    bool isPressed_ = false;
    bool isCopied_ = false;
    QPointF lastPointer_;
    QPointer<QMenu> menu_;
};

} // namespace tarnwick
