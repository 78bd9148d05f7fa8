#include "views/kit/MenuShortcuts.h"

#include <QKeyEvent>
#include <QMenu>

namespace tarnwick {

void MenuShortcuts::install(QMenu* menu) {
    if (menu->findChild<MenuShortcuts*>(QString(), Qt::FindDirectChildrenOnly)) return;
    menu->installEventFilter(new MenuShortcuts(menu));
}

bool MenuShortcuts::isPressed(const QKeySequence& shortcut, const QKeyEvent* event) {
    if (shortcut.isEmpty()) return false;
    const auto keys = event->keyCombination();
    const QKeySequence pressed(
        QKeyCombination(keys.keyboardModifiers() & ~Qt::KeypadModifier, keys.key()));
    if (pressed == shortcut) return true;
    return shortcut == QKeySequence(QKeySequence::Copy) && event->matches(QKeySequence::Copy);
}

QAction* MenuShortcuts::matching(const QMenu* menu, const QKeyEvent* event) {
    for (auto* action : menu->actions()) {
        if (!action->isEnabled() || !action->isVisible()) continue;
        if (auto* submenu = action->menu()) {
            if (auto* inside = matching(submenu, event)) return inside;
        } else if (isPressed(action->shortcut(), event)) {
            return action;
        }
    }
    return nullptr;
}

bool MenuShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // From a submenu, the whole menu counts, as it shows all of its keys.
    auto* root = qobject_cast<QMenu*>(watched);
    while (root && qobject_cast<QMenu*>(root->parent()))
        root = qobject_cast<QMenu*>(root->parent());
    if (!root) return QObject::eventFilter(watched, event);
    auto* action = matching(root, static_cast<QKeyEvent*>(event));
    if (!action) return QObject::eventFilter(watched, event);
    // Closed first, as a click on the item would; a menu that deletes itself on close does so
    // later, after the item has run.
    for (auto* open = qobject_cast<QMenu*>(watched); open;
         open = qobject_cast<QMenu*>(open->parent())) {
        open->hide();
        if (open == root) break;
    }
    action->trigger();
    return true;
}

} // namespace tarnwick
