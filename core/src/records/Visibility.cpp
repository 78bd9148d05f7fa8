/*
 * Filters servers by title, port and kind, keeping their order.
 */
#include "tarnwick/records/Visibility.h"

namespace tarnwick {

std::vector<Server> visible(const std::vector<Server>& servers,
                            const std::set<std::uint16_t>& hiddenPorts,
                            const std::set<std::string>& hiddenTitles, bool showAllApps) {
    std::vector<Server> result;
    for (const auto& server : servers) {
        if (hiddenTitles.contains(server.title)) continue;
        // From here on the record returned by hiding is used, and none means the server is
        // skipped.
        auto shown = server.hiding(hiddenPorts);
        if (!shown) continue;
        if (!showAllApps) {
            const auto* app = shown->kind.app();
            // Without showAllApps, background servers and apps that are not developer tools are
            // dropped.
            if (shown->isBackground() || (app && !app->isDevTool)) continue;
        }
        result.push_back(std::move(*shown));
    }
    return result;
}

} // namespace tarnwick
