/*
 * Splits and trims slash-separated paths; the results are views into the caller's text and last
 * only as long as it does.
 */
#include "io/PathText.h"

namespace tarnwick::PathText {

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        auto end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        // Empty pieces are dropped, so "/a//b/" gives "a" and "b".
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

namespace {
std::string_view trimTrailingSlashes(std::string_view path) {
    // A lone "/" survives, which keeps the root distinct from an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}
} // namespace

std::string_view lastComponent(std::string_view path) {
    path = trimTrailingSlashes(path);
    if (path == "/") return {};
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view parent(std::string_view path) {
    path = trimTrailingSlashes(path);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // Keeps the slash: "/a/" is trimmed to "/a", whose parent is "/", not empty.
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

} // namespace tarnwick::PathText
