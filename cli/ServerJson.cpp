/*
 * Builds the JSON records of the list as ordered_json, so that keys come out in the order written
 * here. serverJson nests one containerJson per container and writes the start date through
 * isoDate. An absent value becomes null and keeps its key, so the records have a fixed shape.
 */
#include "ServerJson.h"

#include <cmath>
#include <ctime>

namespace tarnwick::cli {

namespace {
// Both branches must have the same type, hence the explicit null record for an absent value.
template <typename T> nlohmann::ordered_json optional(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}
} // namespace

// floor rounds towards the past also before 1970, where a plain cast would round towards zero:
// -0.5 becomes -1, which is 23:59:59 on 31 December 1969. The result is empty when the time cannot
// be converted.
std::string isoDate(Timestamp time) {
    const auto seconds = static_cast<std::time_t>(std::floor(secondsSinceEpoch(time)));
    std::tm utc{};
    if (::gmtime_r(&seconds, &utc) == nullptr) return "";
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) ? text : "";
}

nlohmann::ordered_json containerJson(const Container& container) {
    return {
        {"id", container.id},
        {"name", container.name},
        {"title", container.title()},
        {"image", container.image},
        {"shortImage", container.shortImage()},
        {"ports", container.ports},
        {"composeProject", optional(container.composeProject)},
        {"composeService", optional(container.composeService)},
        {"status", container.status},
        {"state", container.state},
        {"isCurrent", container.isCurrent},
        {"socket", container.socket},
    };
}

nlohmann::ordered_json serverJson(const Server& server) {
    // Stays null unless the kind is an app; the "kind" key holds the case name alone, and this
    // object the details.
    nlohmann::ordered_json app = nullptr;
    if (const auto* kind = server.kind.app())
        app = {{"name", kind->name},
               {"bundlePath", kind->bundlePath},
               {"isDevTool", kind->isDevTool},
               {"icon", kind->icon}};
    auto containers = nlohmann::ordered_json::array();
    for (const auto& container : server.containers)
        containers.push_back(containerJson(container));
    // "url" and "address" exclude each other: a web server has the first, any other server the
    // second, and the one that does not apply is null.
    return {
        {"pid", server.pid},
        {"groupID", server.groupID},
        {"ports", server.ports},
        {"isReachableFromNetwork", server.isReachableFromNetwork},
        {"title", server.title},
        {"command", optional(server.command)},
        {"projectPath", optional(server.projectPath)},
        {"kind", server.kind.caseName()},
        {"app", app},
        {"startDate", server.startDate ? nlohmann::ordered_json(isoDate(*server.startDate))
                                       : nlohmann::ordered_json(nullptr)},
        {"url", server.isWeb() ? nlohmann::ordered_json(server.url(std::nullopt, "localhost"))
                               : nlohmann::ordered_json(nullptr)},
        {"address", server.isWeb()
                        ? nlohmann::ordered_json(nullptr)
                        : nlohmann::ordered_json(server.address(std::nullopt, "localhost"))},
        {"containers", containers},
        {"workers", server.workers},
        {"isHelper", server.isHelper},
        {"isHolderInferred", server.isHolderInferred},
    };
}

} // namespace tarnwick::cli
