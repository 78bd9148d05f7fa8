#include "views/rows/HoverRow.h"

#include "views/kit/MenuShortcuts.h"
#include "views/kit/Tint.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>

namespace tarnwick {

namespace {

constexpr qreal cornerRadius = 8;

bool opensMenu(const QKeyEvent* event) {
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

// The first entry with action, submenus included.
const RowMenuEntry* entryWith(const std::vector<RowMenuEntry>& entries, RowAction action) {
    for (const auto& entry : entries) {
        if (entry.action == action) return &entry;
        if (const auto* inside = entryWith(entry.submenu, action)) return inside;
    }
    return nullptr;
}

// The first entry, submenus included, whose key was pressed.
const RowMenuEntry* entryFor(const std::vector<RowMenuEntry>& entries, const QKeyEvent* event) {
    for (const auto& entry : entries) {
        if (MenuShortcuts::isPressed(QKeySequence(entry.shortcut), event)) return &entry;
        if (const auto* inside = entryFor(entry.submenu, event)) return inside;
    }
    return nullptr;
}

} // namespace

HoverRow::HoverRow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // One stop of the list's Tab order; the list moves it between rows.
    setFocusPolicy(Qt::ClickFocus);
}

void HoverRow::setLook(bool pointerOver, bool current, bool keyboardDriven) {
    const bool was = isHovered();
    isPointerOver_ = pointerOver;
    isCurrent_ = current;
    isKeyboardDriven_ = keyboardDriven;
    if (isHovered() == was) return;
    update();
    hoverChanged();
}

void HoverRow::setKeyboardDriven(bool driven) {
    setLook(isPointerOver_, isCurrent_, driven);
}

void HoverRow::updateCurrent() {
    const auto* focused = QApplication::focusWidget();
    setLook(isPointerOver_, focused && (focused == this || isAncestorOf(focused)),
            isKeyboardDriven_);
}

void HoverRow::syncHover() {
    // The widget the pointer is over: not this row when a menu or another window covers it, or
    // when the row is scrolled out of sight or on its way out.
    const auto* under = isVisible() ? QApplication::widgetAt(QCursor::pos()) : nullptr;
    setLook(under && (under == this || isAncestorOf(under)), isCurrent_, isKeyboardDriven_);
    updateCurrent();
}

void HoverRow::enterEvent(QEnterEvent*) {
    // An enter that arrives late, after the rows scrolled on, must not mark a row the pointer
    // is no longer over.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        setLook(true, isCurrent_, isKeyboardDriven_);
}

void HoverRow::leaveEvent(QEvent*) {
    setLook(false, isCurrent_, isKeyboardDriven_);
}

void HoverRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A row that disappears under the pointer gets no leave event of its own.
    setLook(false, isCurrent_, isKeyboardDriven_);
}

void HoverRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    updateCurrent();
    update(); // the focus ring
}

void HoverRow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Once the focus has landed: it may have gone to one of the row's own controls.
    QTimer::singleShot(0, this, &HoverRow::updateCurrent);
    update();
}

bool HoverRow::eventFilter(QObject* watched, QEvent* event) {
    // The row's controls tell it when the focus comes to them or leaves.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        QTimer::singleShot(0, this, &HoverRow::updateCurrent);
        update();
    }
    if (event->type() == QEvent::KeyPress && watched != this) {
        // Keys a control does not use (Enter and Space click it) are the row's.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Return &&
            key->key() != Qt::Key_Enter) {
            keyPressEvent(key);
            if (key->isAccepted()) return true;
            key->accept(); // as Qt delivers it to the control, which may take it (Tab)
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HoverRow::mousePressEvent(QMouseEvent* event) {
    isPressed_ = event->button() == Qt::LeftButton;
}

void HoverRow::mouseMoveEvent(QMouseEvent* event) {
    // Only a pointer that really moved: rows that slide under a still one send moves too.
    if (event->globalPosition() != lastPointer_) emit pointerMoved();
    lastPointer_ = event->globalPosition();
    QWidget::mouseMoveEvent(event);
}

void HoverRow::mouseReleaseEvent(QMouseEvent* event) {
    const bool clicked = isPressed_ && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    isPressed_ = false;
    if (clicked) activate();
}

void HoverRow::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu opens under the row's title, not at the pointer.
    showMenu(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(40, height()))
                                                            : event->globalPos());
}

void HoverRow::keyPressEvent(QKeyEvent* event) {
    const auto key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool isTyping = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                          !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool movesInList = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home ||
                             key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // First: the row's controls show while the keyboard is in it. The list's own keys tell
    // the list themselves.
    if (!isTyping && !movesInList && key != Qt::Key_Escape && key != Qt::Key_Tab &&
        key != Qt::Key_Backtab)
        emit keyboardUsed();
    if (opensMenu(event)) {
        showMenu(mapToGlobal(QPoint(40, height())));
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        activate();
    } else if (const auto entries = menuEntries(); const auto* entry = entryFor(entries, event)) {
        // The keys its menu shows beside its items (Delete stops, Ctrl+C copies).
        if (entry->isEnabled) run(*entry);
    } else if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier) {
        moveAlongControls(key == Qt::Key_Right ? 1 : -1);
    } else if (movesInList) {
        emit navigate(key);
    } else if (isTyping) {
        emit typed(event->text());
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void HoverRow::moveAlongControls(int step) {
    auto stops = controls();
    stops.insert(stops.begin(), this);
    const auto* focused = QApplication::focusWidget();
    auto at = std::find(stops.begin(), stops.end(), focused);
    const auto index = at == stops.end() ? 0 : at - stops.begin();
    const auto next =
        std::clamp<std::ptrdiff_t>(index + step, 0, static_cast<std::ptrdiff_t>(stops.size()) - 1);
    for (auto* control : stops)
        if (control != this) control->installEventFilter(this); // once is enough; Qt dedups
    stops[static_cast<std::size_t>(next)]->setFocus(step > 0 ? Qt::TabFocusReason
                                                             : Qt::BacktabFocusReason);
}

bool HoverRow::runAction(RowAction action) {
    const auto entries = menuEntries();
    const auto* entry = entryWith(entries, action);
    if (!entry || !entry->isEnabled) return false;
    run(*entry);
    return true;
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

void HoverRow::confirmCopy() {
    isCopied_ = true;
    hoverChanged();
    // Each copy has its own reset; the first one due ends the confirmation.
    QTimer::singleShot(copiedDuration, this, [this] {
        isCopied_ = false;
        hoverChanged();
    });
}

void HoverRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    if (isHovered()) {
        QPainterPath path;
        path.addRoundedRect(area, cornerRadius, cornerRadius);
        painter.fillPath(path, Tint::wash(palette()));
    }
    // The keyboard's place in the list, on the row itself (not on one of its controls).
    if (isKeyboardDriven_ && hasFocus()) {
        painter.setPen(QPen(Tint::focus(palette()), 1.5));
        painter.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius,
                                cornerRadius);
    }
}

} // namespace tarnwick
