/*
 * Builds the tray menu's entries from a set of facts, in the order they are shown from top to
 * bottom; nothing is kept between calls.
 */
#include "shell/TrayMenu.h"

#include <QCoreApplication>

namespace tarnwick {

std::vector<MenuEntry<TrayAction>> TrayMenu::entries(const Facts& facts) {
    using E = MenuEntry<TrayAction>;
    std::vector<E> menu;
    // The update item and its separator come together, so the menu never starts with a bare line.
    if (facts.hasPendingUpdate) {
        // The version is optional: an update without one gets the text that names none.
        menu.push_back(E::item(
            facts.pendingVersion ? QCoreApplication::translate("TrayMenu", "Update to Tarnwick %1…")
                                       .arg(QString::fromStdString(*facts.pendingVersion))
                                 : QCoreApplication::translate("TrayMenu", "Update Available…"),
            TrayAction::Update));
        menu.push_back(E::separator());
    }
    menu.push_back(
        E::item(QCoreApplication::translate("TrayMenu", "Welcome Guide…"), TrayAction::Welcome));
    if (facts.hasUpdater) {
        auto check = E::item(QCoreApplication::translate("TrayMenu", "Check for Updates…"),
                             TrayAction::CheckForUpdates);
        // Set before push_back, which stores a copy. The item stays in the menu, disabled, while
        // no check can start.
        check.isEnabled = facts.canCheckForUpdates;
        menu.push_back(check);
    }
    auto settings =
        E::item(QCoreApplication::translate("TrayMenu", "Settings…"), TrayAction::Settings);
    settings.shortcut = QString::fromLatin1(settingsKeys);
    menu.push_back(settings);
    menu.push_back(E::separator());
    auto quit = E::item(QCoreApplication::translate("TrayMenu", "Quit Tarnwick"), TrayAction::Quit);
    quit.shortcut = QString::fromLatin1(quitKeys);
    menu.push_back(quit);
    return menu;
}

} // namespace tarnwick
