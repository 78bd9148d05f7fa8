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
    auto check = E::item(QStringLiteral("Check for Updates…"), TrayAction::CheckForUpdates);
    check.isEnabled = facts.canCheckForUpdates;
    menu.push_back(check);
    auto settings = E::item(QStringLiteral("Settings…"), TrayAction::Settings);
    settings.shortcut = QStringLiteral("Ctrl+,");
    menu.push_back(settings);
    menu.push_back(E::separator());
    auto quit = E::item(QStringLiteral("Quit Tarnwick"), TrayAction::Quit);
    quit.shortcut = QStringLiteral("Ctrl+Q");
    menu.push_back(quit);
    return menu;
}

} // namespace tarnwick
