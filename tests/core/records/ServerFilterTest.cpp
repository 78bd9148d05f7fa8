#include "tarnwick/records/ServerFilter.h"

#include "support/TestRecords.h"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(ServerFilter, WordsAreFoundAnywhereAPersonWouldLook) {
    auto shop = testServer(10, {5173, 8080});
    shop.title = "Shop";
    shop.command = "npm run dev";
    shop.projectPath = "/home/u/code/shop-web";
    auto engine = testServer(20, {2375}, ServerKind::app("Podman", "/run/podman.sock", true));
    engine.title = "Podman";
    auto db = testContainer("c1", {5432});
    db.name = "shop-db-1";
    db.composeService = "db";
    db.image = "docker.io/library/postgres:16";
    engine.containers = {db};

    struct Case {
        const char* query;
        bool shop;
        bool engine;
    };
    const Case cases[] = {
        {"", true, true},
        {"   ", true, true},
        {"shop", true, true},     // a title, a folder, a container's name
        {"SHOP", true, true},     // any case
        {"npm dev", true, false}, // every word, in any order
        {"npm podman", false, false},
        {"web", true, false},      // the project folder
        {"5173", true, false},     // a port
        {":51", true, false},      // the start of one, as the chips show it
        {"173", false, false},     // not the middle of one
        {"543", false, true},      // a container's port
        {"postgres", false, true}, // a container's image
        {"db", false, true},       // a container's title
        {"8080x", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesFilter(shop, c.query), c.shop) << c.query;
        EXPECT_EQ(matchesFilter(engine, c.query), c.engine) << c.query;
    }
}
