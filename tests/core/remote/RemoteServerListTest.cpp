/*
 * Checks how the JSON text of a server list becomes Server values. entry() builds one valid entry,
 * a test changes what it needs, and the local read() dumps the result to text, so that the parser
 * under test always starts from a reply as it would arrive. Three outcomes are kept apart: servers
 * in order, an empty list for an empty array, and no value for a reply that is refused as a whole.
 * A malformed entry costs only itself as long as another one is good.
 */
#include "tarnwick/remote/RemoteServerList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tarnwick;
using nlohmann::json;

namespace {

// One entry as `tarnwick list --all --json` writes it.
json entry(int pid, std::vector<int> ports) {
    // The workers are out of order on purpose: for pid 42 they are written as 44, 43 and must be
    // read as 43, 44.
    return {{"pid", pid},
            {"groupID", pid},
            {"ports", ports},
            {"isReachableFromNetwork", false},
            {"title", "shop"},
            {"command", "npm run dev"},
            {"projectPath", "/home/me/shop"},
            {"kind", "server"},
            {"app", nullptr},
            {"startDate", "2026-12-16T10:25:25Z"},
            {"url", "http://localhost:3000"},
            {"address", nullptr},
            {"containers", json::array()},
            {"workers", {pid + 2, pid + 1}},
            {"isHelper", false},
            {"isHolderInferred", false}};
}

std::optional<std::vector<Server>> read(const json& reply) {
    return RemoteServerList::read(reply.dump());
}

} // namespace

TEST(RemoteServerList, ReadsTheListAsTheCommandLineWritesIt) {
    auto app = entry(900, {8080});
    app["kind"] = "app";
    app["app"] = {{"name", "Podman"},
                  {"bundlePath", "/run/podman.sock"},
                  {"isDevTool", true},
                  {"icon", nullptr}};
    app["title"] = "Podman";
    app["command"] = nullptr;
    app["isReachableFromNetwork"] = true;
    app["futureMember"] = {{"nested", {1, 2}}}; // unknown members are ignored
    // The app comes first in the reply but holds port 8080, so it must end up second. Ports 3001,
    // 3000, 3000 must be read as 3000, 3001: sorted, with the duplicate dropped.
    const auto servers = read({app, entry(42, {3001, 3000, 3000})});
    ASSERT_TRUE(servers.has_value());
    ASSERT_EQ(servers->size(), 2u);
    const auto& shop = servers->at(0); // lowest port first
    EXPECT_EQ(shop.pid, 42);
    EXPECT_EQ(shop.ports, (std::vector<std::uint16_t>{3000, 3001}));
    EXPECT_EQ(shop.title, "shop");
    EXPECT_EQ(shop.command, "npm run dev");
    EXPECT_EQ(shop.projectPath, "/home/me/shop");
    EXPECT_TRUE(shop.kind.isServer());
    // 2026-12-16 is day 20803 after the epoch, 1797379200 s, and 10:25:25 adds 37525 s.
    EXPECT_EQ(shop.startDate, timestampFromSeconds(1797416725));
    EXPECT_EQ(shop.workers, (std::vector<pid_t>{43, 44}));
    const auto& podman = servers->at(1);
    ASSERT_NE(podman.kind.app(), nullptr);
    // The null icon is read as an empty string, while the null command below is read as no value.
    EXPECT_EQ(*podman.kind.app(), (ServerKind::App{"Podman", "/run/podman.sock", true, ""}));
    EXPECT_TRUE(podman.isReachableFromNetwork);
    EXPECT_EQ(podman.command, std::nullopt);
    // An empty array is a valid answer, a machine without servers, and must not be confused with a
    // refused reply.
    EXPECT_EQ(read(json::array()), std::vector<Server>{});
}

TEST(RemoteServerList, LeavesOutMalformedEntriesAndKeepsTheOthers) {
    // Each fault breaks one thing in an entry that is otherwise valid, so that only this fault can
    // be the reason for leaving it out. Some would slip through a careless conversion: 65536 wraps
    // to 0 in 16 bits, and so does 1 << 40 in 32 bits.
    const std::vector<std::pair<const char*, std::function<void(json&)>>> faults = {
        {"no pid", [](json& e) { e.erase("pid"); }},
        {"pid as text", [](json& e) { e["pid"] = "42"; }},
        {"negative pid", [](json& e) { e["pid"] = -1; }},
        {"pid beyond int", [](json& e) { e["pid"] = 1ll << 40; }},
        {"fractional pid", [](json& e) { e["pid"] = 4.5; }},
        {"port 0", [](json& e) { e["ports"] = {0}; }},
        {"port 65536", [](json& e) { e["ports"] = {65536}; }},
        {"no ports", [](json& e) { e["ports"] = json::array(); }},
        {"port as text", [](json& e) { e["ports"] = {"3000"}; }},
        {"no title", [](json& e) { e.erase("title"); }},
        {"title too long", [](json& e) { e["title"] = std::string(5000, 't'); }},
        {"unknown kind", [](json& e) { e["kind"] = "daemon"; }},
        {"app without its app", [](json& e) { e["kind"] = "app"; }},
        {"command as number", [](json& e) { e["command"] = 7; }},
        {"flag as text", [](json& e) { e["isHelper"] = "false"; }},
        {"bad date", [](json& e) { e["startDate"] = "yesterday"; }},
        {"workers as object", [](json& e) { e["workers"] = json::object(); }},
        {"entry not an object", [](json& e) { e = json::array({1}); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        auto bad = entry(7, {5000});
        fault(bad);
        // The bad entry stands first, so reading must go on past it to reach the good one.
        const auto servers = read({bad, entry(42, {3000})});
        ASSERT_TRUE(servers.has_value());
        ASSERT_EQ(servers->size(), 1u);
        EXPECT_EQ(servers->front().pid, 42);
        // Alone, it is no list of servers at all.
        EXPECT_EQ(read(json::array({bad})), std::nullopt);
    }
}

TEST(RemoteServerList, RefusesWhatIsNoListOrTooLarge) {
    const std::string tooDeep = std::string(100, '[') + std::string(100, ']');
    std::string tooMany = "[";
    // The loop includes the limit itself, which makes one entry more than is allowed.
    for (std::size_t i = 0; i <= RemoteServerList::maximumEntries; ++i)
        tooMany += i ? ",1" : "1";
    tooMany += "]";
    // The last reply is valid JSON, an empty array padded to maximumBytes + 2 bytes. Without the
    // padding it would be read as an empty list, so only the size limit can refuse it.
    for (const std::string& reply : std::vector<std::string>{
             std::string(""), std::string("null"), std::string("{}"), std::string("[1,"),
             std::string("No servers are listening.\n"), tooDeep, tooMany,
             "[" + std::string(RemoteServerList::maximumBytes, ' ') + "]"})
        EXPECT_EQ(RemoteServerList::read(reply), std::nullopt) << reply.substr(0, 40);
}
