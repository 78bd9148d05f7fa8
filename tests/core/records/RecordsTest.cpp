/*
 * Covers the rules that containers and servers work out from their own fields: short image names,
 * titles, hidden ports, flags and addresses. The two builders fill in just enough for a record to
 * be valid, and tests then change the field they are about. Hiding returns a reduced copy, or
 * nothing once no port is left, and a server passes the same set on to its containers.
 * Server::make is tested with a lambda in place of the file lookup, so no project has to exist on
 * disk.
 */
#include "tarnwick/records/Container.h"
#include "tarnwick/records/Server.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

Container container(std::string id, std::vector<std::uint16_t> ports) {
    Container c;
    c.id = id;
    c.name = id;
    c.ports = std::move(ports);
    return c;
}

// The pid must not be zero, since a server with pid 0 cannot be stopped and the canStop cases
// would fail.
Server server(std::vector<std::uint16_t> ports, ServerKind kind = ServerKind::server()) {
    Server s;
    s.pid = 42;
    s.groupID = 42;
    s.ports = std::move(ports);
    s.title = "web";
    s.kind = std::move(kind);
    return s;
}

} // namespace

TEST(Container, ShortImage) {
    // A first part that looks like a registry (with a dot or a port, or localhost) is dropped,
    // then "library", while another owner such as bitnami stays. A tag is kept but a digest after
    // '@' is cut, and doubled slashes count as one.
    const std::pair<std::string, std::string> cases[] = {
        {"ghcr.io/library/postgres:16", "postgres:16"},
        {"registry.example.com/acme/api:1.2", "acme/api:1.2"},
        {"localhost:5000/web", "web"},
        {"localhost/bbox", "bbox"},
        {"bitnami/redis:7", "bitnami/redis:7"},
        {"redis@sha256:0123abcd", "redis"},
        {"library/nginx", "nginx"},
        {"redis:7", "redis:7"},
        {"", ""},
        {"docker.io//library//redis", "redis"},
    };
    for (const auto& [image, expected] : cases) {
        Container c;
        c.image = image;
        EXPECT_EQ(c.shortImage(), expected) << image;
    }
}

TEST(Container, TitlePrefersComposeService) {
    auto c = container("abc", {80});
    c.name = "proj-web-1";
    EXPECT_EQ(c.title(), "proj-web-1");
    c.composeService = "web";
    EXPECT_EQ(c.title(), "web");
}

TEST(Server, HidingPorts) {
    const auto s = server({3000, 3001});
    EXPECT_EQ(s.hiding({3001})->ports, (std::vector<std::uint16_t>{3000}));
    EXPECT_FALSE(s.hiding({3000, 3001}).has_value());
    EXPECT_EQ(s.hiding({}), s);

    auto engine = server({5432, 6379});
    // The containers account for both ports, so the engine has none of its own.
    engine.containers = {container("db", {5432}), container("cache", {6379})};
    EXPECT_TRUE(engine.ownPorts().empty());
    // Hiding 6379 takes it from the server and from "cache", which is left without ports and so
    // drops out of the list.
    const auto shown = engine.hiding({6379});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->ports, (std::vector<std::uint16_t>{5432}));
    ASSERT_EQ(shown->containers.size(), 1u);
    EXPECT_EQ(shown->containers[0].id, "db");

    // A server disappears when all its ports are hidden, even with containers.
    EXPECT_FALSE(engine.hiding({5432, 6379}).has_value());
    // A container without ports never survives hiding.
    EXPECT_FALSE(container("x", {}).hiding({1}).has_value());
}

TEST(Server, OwnPortsKeepOrder) {
    auto s = server({80, 443, 8080});
    EXPECT_EQ(s.ownPorts(), s.ports);
    // 443 belongs to the container and is taken out. 9999 is not among the server's ports and
    // changes nothing.
    s.containers = {container("a", {443, 9999})};
    EXPECT_EQ(s.ownPorts(), (std::vector<std::uint16_t>{80, 8080}));
}

TEST(Server, DerivedFlags) {
    // One port below the high range is enough to bring a server to the front: 3000 does so beside
    // 52000. 49152 itself already counts as high, and a server with no ports is background.
    EXPECT_TRUE(server({49152, 61000}).isBackground());
    EXPECT_FALSE(server({3000, 52000}).isBackground());
    EXPECT_TRUE(server({}).isBackground());

    struct Case {
        ServerKind kind;
        bool canStop, isWeb, isApp;
    };
    // Databases are the one kind here that is not web, and apps and system servers cannot be
    // stopped. The last argument of app makes no difference to these flags.
    const Case cases[] = {
        {ServerKind::server(), true, true, false},
        {ServerKind::database(), true, false, false},
        {ServerKind::app("Docker", "/Applications/Docker.app", true), false, true, true},
        {ServerKind::app("Notes", "/Applications/Notes.app", false), false, true, true},
        {ServerKind::system(), false, true, false},
    };
    for (const auto& c : cases) {
        const auto s = server({80}, c.kind);
        EXPECT_EQ(s.canStop(), c.canStop) << c.kind.caseName();
        EXPECT_EQ(s.isWeb(), c.isWeb) << c.kind.caseName();
        EXPECT_EQ(s.isApp(), c.isApp) << c.kind.caseName();
    }

    auto kernel = server({3000}); // a notebook's kernel: private channels, never a page
    // The same port 3000 would make an ordinary server a web one in the foreground, so the helper
    // flag outweighs both the kind and the ports.
    kernel.isHelper = true;
    EXPECT_FALSE(kernel.isWeb());
    EXPECT_TRUE(kernel.isBackground());
    auto unseen = server({80}); // a socket no readable process holds
    unseen.pid = 0;
    EXPECT_FALSE(unseen.canStop());
    auto master = server({80});
    master.workers = {51, 52};
    EXPECT_TRUE(master.holds(master.pid));
    EXPECT_TRUE(master.holds(52));
    EXPECT_FALSE(master.holds(53));
}

TEST(Server, MadeFromAProcessWithoutArgumentsOrPath) {
    // Read between exec and its new arguments, or just as it exited.
    ProcessSnapshot process;
    process.pid = 42;
    process.name = "node";
    process.workingDirectory = "/home/u/code/shop";
    const Listener listener{42, 3000, ListenAddress::loopback()};
    // The lambda answers whether a path exists. Finding package.json in the working directory
    // makes that folder the project, so the title is its last part, "shop", and the command falls
    // back on the process name.
    const auto inProject = Server::make(process, {listener}, "/home/u", [](const std::string& p) {
        return p == "/home/u/code/shop/package.json";
    });
    EXPECT_EQ(inProject.title, "shop");
    EXPECT_EQ(inProject.command, "node");
    // With the name gone there is nothing left to make a command from, whether the lookup finds a
    // project or not.
    process.name.clear();
    const auto nameless =
        Server::make(process, {listener}, "/home/u", [](const std::string&) { return true; });
    EXPECT_FALSE(nameless.command); // never an empty command behind a separator
    const auto elsewhere =
        Server::make(process, {listener}, "/home/u", [](const std::string&) { return false; });
    EXPECT_FALSE(elsewhere.command);
}

TEST(Server, UrlAndAddress) {
    const auto s = server({5173, 24678});
    // No port given means the first listed, 5173. A given port is used as it is, with whichever
    // host the caller names.
    EXPECT_EQ(s.url(std::nullopt, "localhost"), "http://localhost:5173");
    EXPECT_EQ(s.url(24678, "192.168.1.24"), "http://192.168.1.24:24678");
    EXPECT_EQ(s.address(std::nullopt, "localhost"), "localhost:5173");
    EXPECT_EQ(s.url(std::nullopt, "::1"), "http://::1:5173");
}
