#include "EngineScenes.h"

#include "FreePort.h"
#include "tarnwick/records/Server.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace EngineScenes {

namespace {

const std::vector<std::string> httpd{"localhost/bbox", "busybox", "httpd", "-f", "-h",
                                     "/www",           "-p"};

// podman run -d NAME with a -p publishing and busybox httpd on port inside.
int run(const Actors& actors, const std::string& name, const std::string& publish,
        const std::string& inside, bool init = true) {
    actors.podman({"rm", "-f", "-t", "0", name}); // left over from a run that failed
    std::vector<std::string> arguments{"run", "-d", "--name", name, "-p", publish};
    if (init) arguments.insert(arguments.begin() + 2, "--init");
    arguments.insert(arguments.end(), httpd.begin(), httpd.end());
    arguments.push_back(inside);
    const auto outcome = actors.podman(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    return outcome.status;
}

bool has(const nlohmann::json& ports, int port) {
    return std::find(ports.begin(), ports.end(), port) != ports.end();
}

// The rows of a list holding the port, themselves or through a container.
std::vector<nlohmann::json> holding(const nlohmann::json& list, int port) {
    std::vector<nlohmann::json> rows;
    for (const auto& row : list) {
        bool holds = has(row["ports"], port);
        for (const auto& container : row["containers"])
            holds = holds || has(container["ports"], port);
        if (holds) rows.push_back(row);
    }
    return rows;
}

const nlohmann::json* container(const nlohmann::json& row, const std::string& name) {
    for (const auto& c : row["containers"])
        if (c["name"] == name) return &c;
    return nullptr;
}

std::string state(const Actors& actors, const std::string& name) {
    return actors.podman({"inspect", "--format", "{{.State.Status}}", name}).output;
}

} // namespace

void highPortsAndRanges(const Actors& actors) {
    const int high = freePorts(1, tarnwick::Server::dynamicPorts, 65000);
    const int range = freePorts(3, 20000, 40000);
    ASSERT_TRUE(high != 0 && range != 0);
    const auto text = [](int port) { return std::to_string(port); };
    if (run(actors, "high", "127.0.0.1:" + text(high) + ":8080", "8080") != 0) return;
    if (run(actors, "range", "127.0.0.1:" + text(range) + "-" + text(range + 2) + ":8000-8002",
            "8000") == 0) {
        // The default list, as the panel shows it: the engine with both containers.
        const auto listed = actors.tarnwick({"list", "--containers", "--json"});
        EXPECT_EQ(listed.status, 0) << listed.output;
        const auto list = nlohmann::json::parse(listed.output, nullptr, false);
        const auto rows = holding(list, high);
        ASSERT_EQ(rows.size(), 1u) << list.dump(1);
        EXPECT_TRUE(container(rows[0], "high")) << rows[0].dump(1);
        const auto* ranged = container(rows[0], "range");
        ASSERT_TRUE(ranged) << rows[0].dump(1);
        EXPECT_EQ((*ranged)["ports"], nlohmann::json::array({range, range + 1, range + 2}));
        for (const int port : {range, range + 1, range + 2})
            EXPECT_EQ(holding(list, port).size(), 1u) << port;

        // Any port of the range is the container's.
        const auto middle = text(range + 1);
        const auto only = actors.tarnwick({"list", middle, "--json"});
        const auto onlyList = nlohmann::json::parse(only.output, nullptr, false);
        ASSERT_EQ(onlyList.size(), 1u) << only.output;
        ASSERT_EQ(onlyList[0]["containers"].size(), 1u) << only.output;
        EXPECT_EQ(onlyList[0]["containers"][0]["name"], "range");
        EXPECT_EQ(actors.tarnwick({"url", text(range + 2)}).output,
                  "http://localhost:" + text(range + 2) + "\n");
        const auto stopped = actors.tarnwick({"stop", middle});
        EXPECT_EQ(stopped.status, 0) << stopped.output;
        EXPECT_NE(stopped.output.find("stopped container range (port " + middle), std::string::npos)
            << stopped.output;
        EXPECT_EQ(state(actors, "range"), "exited\n");
    }
    actors.podman({"rm", "-f", "-t", "0", "high", "range"});
}

void stopWithGracePeriod(const Actors& actors) {
    const int port = freePorts(1, 20000, 40000);
    ASSERT_NE(port, 0);
    // No init: httpd is PID 1 without a handler for SIGTERM, which the kernel then drops.
    if (run(actors, "stubborn", "127.0.0.1:" + std::to_string(port) + ":8080", "8080", false) != 0)
        return;
    const int samples = 5;
    // The engine stops it while the command line looks, as its user, every 0.8 s.
    std::thread stopping([&] { actors.podman({"stop", "-t", "6", "stubborn"}); });
    std::ostringstream script;
    script << "for i in $(seq 1 " << samples << "); do sleep 0.8; " << actors.tarnwickCommand
           << " list --all --containers --json > " << actors.scratch << "/during-$i.json; done";
    const auto outcome = actors.shell({script.str()});
    stopping.join();
    EXPECT_EQ(outcome.status, 0) << outcome.output;

    int seenStopping = 0;
    for (int i = 1; i <= samples; ++i) {
        std::ifstream file(actors.scratch + "/during-" + std::to_string(i) + ".json");
        const auto list = nlohmann::json::parse(file, nullptr, false);
        ASSERT_TRUE(list.is_array()) << i;
        const auto rows = holding(list, port);
        if (rows.empty()) continue; // stopped by now
        // One row for the engine throughout, holding the container while it stops.
        ASSERT_EQ(rows.size(), 1u) << list.dump(1);
        const auto* stubborn = container(rows[0], "stubborn");
        ASSERT_TRUE(stubborn) << rows[0].dump(1);
        seenStopping += (*stubborn)["state"] == "stopping";
    }
    EXPECT_GT(seenStopping, 0);
    EXPECT_EQ(state(actors, "stubborn"), "exited\n");
    actors.podman({"rm", "-f", "-t", "0", "stubborn"});
}

} // namespace EngineScenes
