#include "tarnwick/records/Visibility.h"

#include "support/TestRecords.h"
#include "tarnwick/records/Uptime.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

std::vector<pid_t> pids(const std::vector<Server>& list) {
    std::vector<pid_t> out;
    for (const auto& s : list)
        out.push_back(s.pid);
    return out;
}
} // namespace

TEST(Visibility, HidingThenFiltering) {
    const std::vector<Server> servers{
        testServer(1, {3000}),
        testServer(2, {52000, 61000}), // background
        testServer(3, {5432}, ServerKind::database()),
        testServer(4, {7000}, ServerKind::app("Editor", "/opt/Editor.app", false)),
        testServer(5, {7001}, ServerKind::app("Docker", "/opt/Docker.app", true)),
        testServer(6, {631}, ServerKind::system()),
        testServer(7, {4000, 50000}), // background once 4000 is hidden
        testServer(8, {8080}),        // hidden entirely
    };
    const std::set<std::uint16_t> hidden{4000, 8080};
    EXPECT_EQ(pids(visible(servers, hidden, {}, false)), (std::vector<pid_t>{1, 3, 5, 6}));
    EXPECT_EQ(pids(visible(servers, hidden, {}, true)), (std::vector<pid_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(visible(servers, hidden, {}, true)[6].ports, (std::vector<std::uint16_t>{50000}));
    EXPECT_EQ(pids(visible(servers, {}, {}, false)), (std::vector<pid_t>{1, 3, 5, 6, 7, 8}));
}

TEST(Visibility, AnEngineWithContainersShowsWhateverItsPorts) {
    // Containers published on high ports are the user's choice, not an app's ephemeral ports:
    // the engine's row shows, made from its socket or from its helpers, asked or not.
    auto fromSocket =
        testServer(1, {50000, 50001}, ServerKind::app("Podman", "/run/podman/podman.sock", true));
    fromSocket.containers = {testContainer("web", {50000, 50001})};
    const auto helpers =
        testServer(2, {49152, 60000}, ServerKind::app("Podman", "/usr/bin/rootlessport", true));
    auto asked = helpers;
    asked.containers = {testContainer("api", {49152}), testContainer("db", {60000})};
    const std::vector<Server> servers{fromSocket, helpers, asked, testServer(4, {52000})};
    EXPECT_EQ(pids(visible(servers, {}, {}, false)), (std::vector<pid_t>{1, 2, 2}));
    // Hiding every port of its containers hides the engine all the same.
    EXPECT_EQ(pids(visible(servers, {50000, 50001, 49152, 60000}, {}, false)),
              (std::vector<pid_t>{}));
}

TEST(Visibility, HiddenTitlesGoWhateverTheirPorts) {
    auto engine = testServer(5, {2375, 8080}, ServerKind::app("Docker", "/run/docker.sock", true));
    engine.title = "Docker";
    engine.containers = {testContainer("web", {8080})};
    std::vector<Server> servers{testServer(1, {3000}), testServer(2, {3001}),
                                testServer(3, {54000}), engine};
    servers[1].title = servers[2].title = "Sync"; // one app on a new port each time
    servers[0].title = "sync";
    // Matched exactly: neither case nor a prefix hides "sync"; every "Sync" goes, and an engine
    // goes with its containers.
    const std::set<std::string> titles{"Sync", "Docker", "syn", "SYNC"};
    EXPECT_EQ(pids(visible(servers, {}, titles, true)), (std::vector<pid_t>{1}));
    EXPECT_EQ(pids(visible(servers, {3000}, titles, true)), (std::vector<pid_t>{}));
    EXPECT_EQ(pids(visible(servers, {}, {"Sync"}, false)), (std::vector<pid_t>{1, 5}));
}

TEST(Uptime, OneShortUnit) {
    const auto now = timestampFromSeconds(1'800'000'000);
    const std::pair<double, std::optional<std::string>> cases[] = {
        {0, "just now"}, {59, "just now"}, {-3600, "just now"}, {60, "1m"},    {299, "4m"},
        {3599, "59m"},   {3600, "1h"},     {86399, "23h"},      {86400, "1d"}, {864000, "10d"},
    };
    for (const auto& [age, expected] : cases)
        EXPECT_EQ(Uptime::text(now - std::chrono::duration<double>(age), now), expected) << age;
    EXPECT_EQ(Uptime::text(std::nullopt, now), std::nullopt);
}
