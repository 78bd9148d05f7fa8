#include "TrayMenu.h"

namespace tarnwick {

std::vector<MenuEntry<TrayAction>> TrayMenu::entries(const Facts& facts) {
    using E = MenuEntry<TrayAction>;
    std::vector<E> menu;
    if (facts.hasPendingUpdate) {
        menu.push_back(E::item(facts.pendingVersion
                                   ? QStringLiteral("Update to Tarnwick %1…")
                                         .arg(QString::fromStdString(*facts.pendingVersion))
                                   : QStringLiteral("Update Available…"),
                               TrayAction::Update));
        menu.push_back(E::separator());
    }
    menu.push_back(E::item(QStringLiteral("Welcome Guide…"), TrayAction::Welcome));
    if (facts.hasUpdater) {
        auto check = E::item(QStringLiteral("Check for Updates…"), TrayAction::CheckForUpdates);
        check.isEnabled = facts.canCheckForUpdates;
        menu.push_back(check);
    }
    auto settings = E::item(QStringLiteral("Settings…"), TrayAction::Settings);
    settings.shortcut = QString::fromLatin1(settingsKeys);
    menu.push_back(settings);
    menu.push_back(E::separator());
    auto quit = E::item(QStringLiteral("Quit Tarnwick"), TrayAction::Quit);
    quit.shortcut = QString::fromLatin1(quitKeys);
    menu.push_back(quit);
    return menu;
}

} // namespace tarnwick
