/*
 * Checks the addresses offered for servers and containers, from this machine and from the local
 * network. A local address needs only a port, while a network one also needs a LAN address and a
 * server that is reachable from outside, and is otherwise nullopt. Containers take their
 * reachability from the engine passed in with them.
 */
#include "tarnwick/net/Addresses.h"

#include "support/TestRecords.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using Text = std::optional<std::string>;

TEST(Addresses, ServersFromHereAndFromTheNetwork) {
    auto web = testServer(1, {3000, 3001});
    auto db = testServer(2, {5432}, ServerKind::database());
    // Without a chosen port the first one listed is used. A database gets a bare host and port,
    // with no http scheme.
    EXPECT_EQ(Addresses::local(web, std::nullopt), "http://localhost:3000");
    EXPECT_EQ(Addresses::local(web, 3001), "http://localhost:3001");
    EXPECT_EQ(Addresses::local(db, std::nullopt), "localhost:5432");

    const Text lan = "192.168.1.24";
    const struct {
        Server server;
        bool reachable;
        std::optional<std::uint16_t> port;
        Text lan;
        Text expected;
    } cases[] = {
        {web, true, std::nullopt, lan, "http://192.168.1.24:3000"},
        {web, true, 3001, lan, "http://192.168.1.24:3001"},
        {db, true, std::nullopt, lan, "192.168.1.24:5432"},
        {web, false, std::nullopt, lan, std::nullopt},         // loopback only
        {web, true, std::nullopt, std::nullopt, std::nullopt}, // no LAN address
        {db, false, std::nullopt, std::nullopt, std::nullopt},
    };
    // Taken by value because the table is const and the next line sets the flag on the case's
    // server.
    for (auto c : cases) {
        c.server.isReachableFromNetwork = c.reachable;
        EXPECT_EQ(Addresses::network(c.server, c.port, c.lan), c.expected)
            << c.server.title << " reachable " << c.reachable << " lan " << c.lan.value_or("-");
    }
}

TEST(Addresses, ContainersThroughTheirEnginesServer) {
    const auto container = testContainer("c", {8081, 9000});
    auto engine = testServer(7, {8081, 9000});
    EXPECT_EQ(Addresses::local(container, std::nullopt), "http://localhost:8081");
    EXPECT_EQ(Addresses::local(container, 9000), "http://localhost:9000");

    // The LAN address is known here, so the engine's flag alone withholds the result: setting it
    // below is enough to get one.
    EXPECT_EQ(Addresses::network(container, engine, std::nullopt, "10.0.0.5"), std::nullopt);
    engine.isReachableFromNetwork = true;
    EXPECT_EQ(Addresses::network(container, engine, std::nullopt, "10.0.0.5"),
              "http://10.0.0.5:8081");
    EXPECT_EQ(Addresses::network(container, engine, 9000, "10.0.0.5"), "http://10.0.0.5:9000");
    EXPECT_EQ(Addresses::network(container, engine, std::nullopt, std::nullopt), std::nullopt);
}
