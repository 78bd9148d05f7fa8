/*
 * Shortens a container's image name for reading and makes copies of a container without its hidden
 * ports.
 */
#include "tarnwick/records/Container.h"

#include "io/PathText.h"

#include <string_view>

namespace tarnwick {

std::string Container::shortImage() const {
    std::string_view text = image;
    // Cuts the digest, which follows the "@"; a tag stays.
    if (const auto at = text.find('@'); at != std::string_view::npos) text = text.substr(0, at);

    const auto parts = PathText::components(text);
    std::string result(text);
    if (parts.size() >= 2) {
        const auto first = parts.front();
        // "localhost:5000/team/app:2" becomes "team/app:2", while "team/app:2" has no registry and
        // stays. A lone "app:2" never gets here, as its colon belongs to the tag.
        const bool isRegistry = first.find('.') != std::string_view::npos ||
                                first.find(':') != std::string_view::npos || first == "localhost";
        if (isRegistry) {
            result.clear();
            for (std::size_t i = 1; i < parts.size(); ++i) {
                if (i > 1) result += '/';
                result += parts[i];
            }
        }
    }
    constexpr std::string_view library = "library/";
    if (result.starts_with(library)) result.erase(0, library.size());
    return result;
}

std::optional<Container> Container::hiding(const std::set<std::uint16_t>& hiddenPorts) const {
    std::vector<std::uint16_t> kept;
    for (const auto port : ports)
        if (!hiddenPorts.contains(port)) kept.push_back(port);
    // A container without ports to begin with gives nothing too, even when no port is hidden.
    if (kept.empty()) return std::nullopt;
    Container copy = *this;
    copy.ports = std::move(kept);
    return copy;
}

} // namespace tarnwick
