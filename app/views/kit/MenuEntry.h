#pragma once

#include "views/kit/MenuShortcuts.h"

#include <QMenu>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// One entry of a context menu as a plain value, so what a menu holds can be compared and tested
// without opening it: a separator (no title), an item that runs an action, or a submenu.
template <typename Action> struct MenuEntry {
    QString title;
    std::optional<Action> action;
    std::optional<std::uint16_t> port; // the port the action is about, if any
    std::string text;                  // what the action copies or shows, if anything
    std::vector<MenuEntry> submenu;
    bool isEnabled = true;
    QString shortcut; // a key sequence in portable form, "Ctrl+Q"

    static MenuEntry separator() { return {}; }
    static MenuEntry item(QString title, Action action, std::optional<std::uint16_t> port = {},
                          std::string text = {}) {
        return {std::move(title), action, port, std::move(text), {}, true, {}};
    }
    static MenuEntry menu(QString title, std::vector<MenuEntry> entries) {
        return {std::move(title), std::nullopt, std::nullopt, {}, std::move(entries), true, {}};
    }
    bool isSeparator() const { return title.isEmpty(); }
    bool operator==(const MenuEntry&) const = default;
};

// Fills a QMenu with entries; choosing one calls run with it. The keys shown beside items work
// while the menu is open.
template <typename Action>
void fillMenu(QMenu& menu, const std::vector<MenuEntry<Action>>& entries,
              const std::function<void(const MenuEntry<Action>&)>& run) {
    MenuShortcuts::install(&menu);
    for (const auto& entry : entries) {
        if (entry.isSeparator()) {
            menu.addSeparator();
        } else if (!entry.submenu.empty()) {
            fillMenu(*menu.addMenu(entry.title), entry.submenu, run);
        } else {
            auto* action = menu.addAction(entry.title);
            action->setEnabled(entry.isEnabled);
            if (!entry.shortcut.isEmpty()) action->setShortcut(QKeySequence(entry.shortcut));
            QObject::connect(action, &QAction::triggered, &menu, [run, entry] { run(entry); });
        }
    }
}

} // namespace tarnwick
