/*
 * Turns a row's ports into its Hide entries, each carrying its port as a value, so running one
 * never means reading the label back.
 */
#include "views/rows/HideMenu.h"

#include <QCoreApplication>

namespace tarnwick {

std::vector<RowMenuEntry> HideMenu::entries(const std::vector<std::uint16_t>& ports) {
    if (ports.empty()) return {};
    if (ports.size() == 1)
        //: A menu item that hides port %1 from the list: “Hide :3000”.
        return {RowMenuEntry::item(
            QCoreApplication::translate("HideMenu", "Hide :%1").arg(ports.front()), RowAction::Hide,
            ports.front())};
    // The submenu's title says what happens, so 3000 and 5173 show as just ":3000" and ":5173", in
    // the given order.
    std::vector<RowMenuEntry> items;
    for (const auto port : ports)
        items.push_back(RowMenuEntry::item(QStringLiteral(":%1").arg(port), RowAction::Hide, port));
    return {
        RowMenuEntry::menu(QCoreApplication::translate("HideMenu", "Hide Port"), std::move(items))};
}

} // namespace tarnwick
