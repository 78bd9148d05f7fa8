/*
 * Turns the JSON reply of a remote tarnwick into Server records, treating each member as unchecked
 * input. The reply passes limits on size, depth and number of entries before its entries are
 * looked at. Small readers then check one member each for type and range, and server combines
 * them: a missing required member or a malformed optional one refuses that entry alone. The
 * entries that pass are sorted by port and pid.
 */
#include "tarnwick/remote/RemoteServerList.h"

#include "settings/BoundedJson.h"
#include "tarnwick/naming/Utf8.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace tarnwick::RemoteServerList {

namespace {

using Json = nlohmann::json;

// The list, a server, its app or ports, a container, its ports: five levels; a few more are let
// through for members a newer remote may add.
constexpr std::size_t maximumDepth = 8;

// A member that must be there and be text; the text repaired as any text from a process is.
std::optional<std::string> text(const Json& entry, const char* name) {
    const auto member = entry.find(name);
    if (member == entry.end() || !member->is_string()) return std::nullopt;
    const auto& value = member->get_ref<const std::string&>();
    // The limit counts the bytes as received, before the repair.
    if (value.size() > maximumText) return std::nullopt;
    return Utf8::repair(value);
}

// A member that may be absent or null; false when it is there with another type.
bool optionalText(const Json& entry, const char* name, std::optional<std::string>& out) {
    const auto member = entry.find(name);
    if (member == entry.end() || member->is_null()) return true;
    // Text over the limit fails here too, so an optional member that is too long refuses its
    // entry.
    out = text(entry, name);
    return out.has_value();
}

// An absent flag leaves out at the caller's default. Unlike optionalText, null is refused.
bool flag(const Json& entry, const char* name, bool& out) {
    const auto member = entry.find(name);
    if (member == entry.end()) return true;
    if (!member->is_boolean()) return false;
    out = member->get<bool>();
    return true;
}

// A whole number in [lowest, highest].
std::optional<long long> number(const Json& value, long long lowest, long long highest) {
    // The parser stores non-negative numbers as unsigned, so they are compared before the cast to
    // signed: 18446744073709551615 would otherwise become -1. highest must not be negative, as it
    // is cast to unsigned.
    if (value.is_number_unsigned()) {
        const auto n = value.get<Json::number_unsigned_t>();
        if (n > static_cast<Json::number_unsigned_t>(highest) || static_cast<long long>(n) < lowest)
            return std::nullopt;
        return static_cast<long long>(n);
    }
    // What passes here is a negative integer; 80.0 and "80" are refused.
    if (!value.is_number_integer()) return std::nullopt;
    const auto n = value.get<Json::number_integer_t>();
    if (n < lowest || n > highest) return std::nullopt;
    return n;
}

// "2026-12-16T10:25:25Z", as the list writes it.
std::optional<Timestamp> isoDate(const std::string& text) {
    std::tm utc{};
    const char* end = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    // strptime stops after the pattern, so text following the Z has to be refused here.
    if (end == nullptr || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC, where mktime would apply this computer's time zone.
    const auto seconds = ::timegm(&utc);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return timestampFromSeconds(static_cast<double>(seconds));
}

std::optional<ServerKind> kind(const Json& entry) {
    const auto name = text(entry, "kind");
    if (!name) return std::nullopt;
    if (*name == "server") return ServerKind::server();
    if (*name == "database") return ServerKind::database();
    if (*name == "system") return ServerKind::system();
    // An unknown kind refuses the entry rather than being shown as something else.
    if (*name != "app") return std::nullopt;
    const auto app = entry.find("app");
    if (app == entry.end() || !app->is_object()) return std::nullopt;
    auto appName = text(*app, "name");
    auto bundlePath = text(*app, "bundlePath");
    std::optional<std::string> icon;
    bool isDevTool = false;
    // Name and bundle path are required; a missing icon becomes empty text and a missing isDevTool
    // stays false.
    if (!appName || !bundlePath || !optionalText(*app, "icon", icon) ||
        !flag(*app, "isDevTool", isDevTool))
        return std::nullopt;
    return ServerKind::app(std::move(*appName), std::move(*bundlePath), isDevTool,
                           icon.value_or(""));
}

std::optional<std::vector<std::uint16_t>> ports(const Json& entry) {
    const auto member = entry.find("ports");
    // A server needs at least one port, so an empty array is refused like a missing one.
    if (member == entry.end() || !member->is_array() || member->empty() || member->size() > 65535)
        return std::nullopt;
    std::vector<std::uint16_t> ports;
    for (const auto& value : *member) {
        const auto port = number(value, 1, 65535);
        // One bad port, such as 0 or 70000, refuses the whole entry instead of leaving a partial
        // list.
        if (!port) return std::nullopt;
        ports.push_back(static_cast<std::uint16_t>(*port));
    }
    std::sort(ports.begin(), ports.end());
    // [8080, 3000, 8080] ends as 3000, 8080.
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

std::optional<Server> server(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    Server s;
    const auto pid = entry.find("pid");
    // The pid must be present, though 0 is accepted; INT_MAX keeps the later cast to pid_t in
    // range.
    const auto parsedPid = pid == entry.end() ? std::nullopt : number(*pid, 0, INT_MAX);
    if (!parsedPid) return std::nullopt;
    s.pid = static_cast<pid_t>(*parsedPid);
    // groupID may be absent and then keeps its default, but a value that is there must be valid.
    if (const auto group = entry.find("groupID"); group != entry.end()) {
        const auto parsed = number(*group, 0, INT_MAX);
        if (!parsed) return std::nullopt;
        s.groupID = static_cast<pid_t>(*parsed);
    }
    auto listened = ports(entry);
    auto title = text(entry, "title");
    auto serverKind = kind(entry);
    if (!listened || !title || !serverKind) return std::nullopt;
    s.ports = std::move(*listened);
    s.title = std::move(*title);
    s.kind = std::move(*serverKind);
    std::optional<std::string> startDate;
    if (!optionalText(entry, "command", s.command) ||
        !optionalText(entry, "projectPath", s.projectPath) ||
        !optionalText(entry, "startDate", startDate) ||
        !flag(entry, "isReachableFromNetwork", s.isReachableFromNetwork) ||
        !flag(entry, "isHelper", s.isHelper) ||
        !flag(entry, "isHolderInferred", s.isHolderInferred))
        return std::nullopt;
    if (startDate) {
        s.startDate = isoDate(*startDate);
        // A date that is present but unreadable refuses the entry; it is not treated as unknown.
        if (!s.startDate) return std::nullopt;
    }
    if (const auto workers = entry.find("workers"); workers != entry.end()) {
        if (!workers->is_array() || workers->size() > maximumWorkers) return std::nullopt;
        for (const auto& value : *workers) {
            // Workers start at 1, unlike pid and groupID, which may be 0.
            const auto worker = number(value, 1, INT_MAX);
            if (!worker) return std::nullopt;
            s.workers.push_back(static_cast<pid_t>(*worker));
        }
        // Sorted only: a pid sent twice stays twice.
        std::sort(s.workers.begin(), s.workers.end());
    }
    return s;
}

} // namespace

std::optional<std::vector<Server>> read(std::string_view reply) {
    // Checked before parsing, so an oversized reply costs no parsing work.
    if (reply.size() > maximumBytes) return std::nullopt;
    const auto document = BoundedJson::parse(reply, maximumDepth);
    if (!document || !document->is_array() || document->size() > maximumEntries)
        return std::nullopt;
    std::vector<Server> servers;
    for (const auto& entry : *document)
        if (auto s = server(entry)) servers.push_back(std::move(*s));
    // An empty array is a valid answer, no servers. An array with entries of which none could be
    // read is not, and the caller gets nothing instead of an empty list.
    if (servers.empty() && !document->empty()) return std::nullopt;
    // Equal ports are ordered by pid, and the stable sort leaves entries equal in both in the
    // order of the reply.
    std::stable_sort(servers.begin(), servers.end(), [](const Server& a, const Server& b) {
        return a.port() != b.port() ? a.port() < b.port() : a.pid < b.pid;
    });
    return servers;
}

} // namespace tarnwick::RemoteServerList
