#include "HideMenu.h"

namespace tarnwick {

std::vector<RowMenuEntry> HideMenu::entries(const std::vector<std::uint16_t>& ports) {
    if (ports.empty()) return {};
    if (ports.size() == 1)
        return {RowMenuEntry::item(QStringLiteral("Hide :%1").arg(ports.front()), RowAction::Hide,
                                   ports.front())};
    std::vector<RowMenuEntry> items;
    for (const auto port : ports)
        items.push_back(RowMenuEntry::item(QStringLiteral(":%1").arg(port), RowAction::Hide, port));
    return {RowMenuEntry::menu(QStringLiteral("Hide Port"), std::move(items))};
}

} // namespace tarnwick
