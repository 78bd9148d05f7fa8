/*
 * Presents a row to assistive technology as a focusable, selectable list item and carries out the
 * actions it advertises. The action names double as keys: they stay untranslated in actionNames,
 * doAction and keyBindingsForAction compare against them, and localizedActionName alone turns them
 * into the user's language. Nothing is cached here; the state, the offered actions and the work
 * itself come from the row at each call.
 */
#include "views/rows/RowAccessible.h"

#include "views/rows/HoverRow.h"

namespace tarnwick {

namespace {

// Submenus are searched as well, so an action nested at any depth counts as offered.
bool offers(const std::vector<RowMenuEntry>& entries, RowAction action) {
    for (const auto& entry : entries)
        if (entry.action == action || offers(entry.submenu, action)) return true;
    return false;
}

} // namespace

RowAccessible::RowAccessible(HoverRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

HoverRow* RowAccessible::row() const {
    return static_cast<HoverRow*>(widget());
}

QAccessible::State RowAccessible::state() const {
    auto state = QAccessibleWidget::state();
    state.focusable = true;
    state.selectable = true;
    // Follows the row's hover look, so it means keyboard focus while the keyboard drives the list
    // and the pointer's place otherwise.
    state.selected = row()->isHovered();
    return state;
}

QStringList RowAccessible::actionNames() const {
    // Built once and used for both checks, so the two stop actions are judged by the same menu.
    const auto entries = row()->menuEntries();
    QStringList names{QString::fromLatin1(openAction)};
    if (offers(entries, RowAction::Stop)) names << QString::fromLatin1(stopAction);
    if (offers(entries, RowAction::ForceStop)) names << QString::fromLatin1(forceStopAction);
    names << showMenuAction();
    return names;
}

QString RowAccessible::localizedActionName(const QString& name) const {
    for (const char* own : {openAction, stopAction, forceStopAction})
        if (name == QLatin1String(own)) return QCoreApplication::translate("RowAccessible", own);
    // The menu action is Qt's own name, so its translation is left to the base class.
    return QAccessibleWidget::localizedActionName(name);
}

QString RowAccessible::localizedActionDescription(const QString& name) const {
    if (name == QLatin1String(openAction)) return row()->toolTip();
    return QAccessibleWidget::localizedActionDescription(name);
}

void RowAccessible::doAction(const QString& name) {
    // Stop and Force Stop go through runAction, which looks at the menu again: an action that has
    // left it since the names were read does nothing.
    if (name == QLatin1String(openAction))
        row()->activate();
    else if (name == QLatin1String(stopAction))
        row()->runAction(RowAction::Stop);
    else if (name == QLatin1String(forceStopAction))
        row()->runAction(RowAction::ForceStop);
    else if (name == showMenuAction())
        row()->showMenu(row()->mapToGlobal(QPoint(40, row()->height())));
}

QStringList RowAccessible::keyBindingsForAction(const QString& name) const {
    if (name == QLatin1String(openAction)) return {QStringLiteral("Return")};
    if (name == QLatin1String(stopAction)) return {QStringLiteral("Delete")};
    if (name == QLatin1String(forceStopAction)) return {QStringLiteral("Shift+Delete")};
    if (name == showMenuAction()) return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
    return {};
}

} // namespace tarnwick
