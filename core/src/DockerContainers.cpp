/*
 * Turns an engine's JSON list of containers into Container values and sends stop and restart
 * requests for them. parseContainers first reads the whole reply into RawContainer records with
 * strict type checks, then filters and converts them, so one malformed entry yields an empty list
 * rather than a partial one. containers joins the lists that listEngines returns for the given
 * sockets. stop and restart both go through post, which takes the id and the socket from the
 * Container itself, so the request goes to the socket that was recorded when the entry was parsed.
 */
#include "DockerEngineList.h"
#include "tarnwick/DockerClient.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tarnwick::DockerClient {

namespace {

using Json = nlohmann::json;

// The engine's reply as read: a key that is missing or null is absent; a key of the wrong type
// fails the whole reply.
struct RawContainer {
    struct Port {
        std::optional<std::uint16_t> publicPort;
        std::optional<std::string> type;
    };
    std::string id;
    std::optional<std::vector<std::string>> names;
    std::optional<std::string> image;
    // Not optional like the others: a missing, null or empty list each leaves nothing published,
    // so the cases need no telling apart.
    std::vector<Port> ports;
    std::optional<std::map<std::string, std::string>> labels;
    std::optional<std::string> state;
    std::optional<std::string> status;
};

// The result points into the object, so it is valid only while that object lives unchanged.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// True means the key is acceptable, not that it is present: an absent or null key leaves out
// untouched, and only a wrong type gives false.
bool optionalString(const Json& object, const char* key, std::optional<std::string>& out) {
    const auto* value = member(object, key);
    if (!value) return true;
    if (!value->is_string()) return false;
    out = value->get<std::string>();
    return true;
}

bool readPort(const Json& json, RawContainer::Port& port) {
    if (!json.is_object() || !optionalString(json, "Type", port.type)) return false;
    const auto* value = member(json, "PublicPort");
    if (!value) return true;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > 65535) return false;
        port.publicPort = static_cast<std::uint16_t>(n);
        return true;
    }
    // The parser stores integers without a minus sign as unsigned, so parsed text reaches this
    // branch only with one: -1 arrives here and fails the range check.
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        if (n < 0 || n > 65535) return false;
        port.publicPort = static_cast<std::uint16_t>(n);
        return true;
    }
    return false; // a fraction, a string or anything else
}

// "Id" is the one required key. On false, raw may be half filled and must be discarded.
bool readContainer(const Json& json, RawContainer& raw) {
    if (!json.is_object()) return false;
    const auto* id = member(json, "Id");
    if (!id || !id->is_string()) return false;
    raw.id = id->get<std::string>();
    if (!optionalString(json, "Image", raw.image) || !optionalString(json, "State", raw.state) ||
        !optionalString(json, "Status", raw.status))
        return false;
    if (const auto* names = member(json, "Names")) {
        if (!names->is_array()) return false;
        raw.names.emplace();
        for (const auto& name : *names) {
            if (!name.is_string()) return false;
            raw.names->push_back(name.get<std::string>());
        }
    }
    if (const auto* ports = member(json, "Ports")) {
        if (!ports->is_array()) return false;
        for (const auto& entry : *ports) {
            RawContainer::Port port;
            if (!readPort(entry, port)) return false;
            raw.ports.push_back(std::move(port));
        }
    }
    if (const auto* labels = member(json, "Labels")) {
        if (!labels->is_object()) return false;
        raw.labels.emplace();
        for (const auto& [key, value] : labels->items()) {
            if (!value.is_string()) return false;
            raw.labels->emplace(key, value.get<std::string>());
        }
    }
    return true;
}

std::optional<std::string> label(const RawContainer& raw, const char* key) {
    if (!raw.labels) return std::nullopt;
    const auto it = raw.labels->find(key);
    return it == raw.labels->end() ? std::nullopt : std::optional<std::string>(it->second);
}

bool post(const Container& container, const char* action, int timeoutSeconds) {
    // The id goes into the request path as it is, so only plain ids are sent.
    if (!isSafeID(container.id)) return false;
    // t is the engine's grace period in seconds before it kills the container. The timeouts passed
    // by stop and restart are longer, so the reply can still arrive after a full grace period.
    const auto path = "/containers/" + container.id + "/" + action + "?t=5";
    // request yields a value only for a 2xx status, so an empty body still counts as success.
    return request("POST", path, container.socket, timeoutSeconds).has_value();
}

} // namespace

std::vector<Container> parseContainers(std::string_view body, const std::string& socket) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const auto json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_array()) return {};
    std::vector<RawContainer> raws(json.size());
    for (std::size_t i = 0; i < json.size(); ++i)
        if (!readContainer(json[i], raws[i])) return {};

    std::vector<Container> result;
    for (auto& raw : raws) {
        // An entry that reports no state is kept.
        if (raw.state && *raw.state != "running") continue;
        Container c;
        for (const auto& port : raw.ports)
            if (port.publicPort && port.type == "tcp") c.ports.push_back(*port.publicPort);
        // One port can be bound on several addresses and so be listed more than once. Sorting
        // first puts equal values side by side, which unique needs: 8080, 3000, 8080 becomes 3000,
        // 8080.
        std::sort(c.ports.begin(), c.ports.end());
        c.ports.erase(std::unique(c.ports.begin(), c.ports.end()), c.ports.end());
        if (c.ports.empty()) continue;

        if (raw.names && !raw.names->empty()) {
            // Only the first name is used, without its leading slash: "/web" becomes "web".
            std::string_view name = raw.names->front();
            if (name.starts_with('/')) name.remove_prefix(1);
            c.name = name;
        } else {
            c.name = raw.id.substr(0, 12);
        }
        c.composeProject = label(raw, "com.docker.compose.project");
        c.composeService = label(raw, "com.docker.compose.service");
        // Moved only now, because the fallback name above is cut from raw.id.
        c.id = std::move(raw.id);
        c.image = raw.image.value_or("");
        c.status = raw.status.value_or("");
        c.socket = socket;
        result.push_back(std::move(c));
    }
    return result;
}

std::vector<Container> containers(const std::vector<std::string>& sockets) {
    std::vector<Container> result;
    for (auto& engine : listEngines(sockets, false))
        for (auto& container : engine.containers)
            result.push_back(std::move(container));
    return result;
}

// "web_1.2" passes, while an empty id, ".web" and "a/b" fail.
bool isSafeID(std::string_view id) {
    const auto alphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    // Engines' own rule for names and ids; a leading letter or digit also keeps "." and ".."
    // from turning the request path into a different one.
    return !id.empty() && alphanumeric(id.front()) &&
           std::all_of(id.begin(), id.end(),
                       [&](char c) { return alphanumeric(c) || c == '_' || c == '.' || c == '-'; });
}

bool stop(const Container& container) {
    return post(container, "stop", 15);
}
bool restart(const Container& container) {
    return post(container, "restart", 20);
}

} // namespace tarnwick::DockerClient
