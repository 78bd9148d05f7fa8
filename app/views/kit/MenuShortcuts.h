#pragma once

#include <QObject>

class QAction;
class QKeySequence;
class QKeyEvent;
class QMenu;

namespace tarnwick {

// The keys a menu shows beside its items work while it is open: an open menu takes every key,
// so Qt's shortcuts never see them. A key that matches an enabled item closes the menu, submenus
// and all, and chooses the item.
class MenuShortcuts final : public QObject {
    Q_OBJECT
public:
    // Watches menu (one watcher per menu, owned by it); submenus are watched when filled.
    static void install(QMenu* menu);
    // The enabled item of menu or its submenus whose shortcut is the key pressed, if any.
    static QAction* matching(const QMenu* menu, const QKeyEvent* event);
    // Whether the key pressed is shortcut, on the keypad too, or the platform's other key for
    // the same command (Ctrl+Insert copies as Ctrl+C does). A menu's items and its row's keys
    // both ask here, so what a menu shows is what the keys do.
    static bool isPressed(const QKeySequence& shortcut, const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace tarnwick
