/*
 * Plays out container scenes against a real engine through the Actors callbacks and judges the
 * JSON that the command line or the store probe writes. A scene picks free ports, starts busybox
 * httpd containers through run, finds the engine's row with holding and the container in it with
 * container, and removes its containers by name at the end. Container names are fixed, so run
 * first clears away one of the same name. A failed ASSERT returns from the scene at once, which is
 * why daemonReplaced keeps its cleanup in a destructor.
 */
#include "core/engines/EngineScenes.h"

#include "support/FreePort.h"
#include "tarnwick/records/Server.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace EngineScenes {

namespace {

// Ends with -p so that run can append the port inside the container as its value.
const std::vector<std::string> httpd{"localhost/bbox", "busybox", "httpd", "-f", "-h",
                                     "/www",           "-p"};

// podman run -d NAME with a -p publishing and busybox httpd on port inside.
int run(const Actors& actors, const std::string& name, const std::string& publish,
        const std::string& inside, bool init = true) {
    actors.podman({"rm", "-f", "-t", "0", name}); // left over from a run that failed
    std::vector<std::string> arguments{"run", "-d", "--name", name, "-p", publish};
    // Position 2 is just after "run" and "-d", so --init is read as podman's option and not as
    // part of the container's command.
    if (init) arguments.insert(arguments.begin() + 2, "--init");
    arguments.insert(arguments.end(), httpd.begin(), httpd.end());
    arguments.push_back(inside);
    const auto outcome = actors.podman(arguments);
    // An ASSERT cannot be used in a function returning int, so the status goes back and the
    // callers leave the scene when it is not 0.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    return outcome.status;
}

bool has(const nlohmann::json& ports, int port) {
    return std::find(ports.begin(), ports.end(), port) != ports.end();
}

// The rows of a list holding the port, themselves or through a container.
std::vector<nlohmann::json> holding(const nlohmann::json& list, int port) {
    // A row is added once, however many of its containers publish the port, so the size of the
    // result counts engine rows and not matches.
    std::vector<nlohmann::json> rows;
    for (const auto& row : list) {
        bool holds = has(row["ports"], port);
        for (const auto& container : row["containers"])
            holds = holds || has(container["ports"], port);
        if (holds) rows.push_back(row);
    }
    return rows;
}

// The pointer leads into row, so the row must outlive it. Null means that no container has this
// name.
const nlohmann::json* container(const nlohmann::json& row, const std::string& name) {
    for (const auto& c : row["containers"])
        if (c["name"] == name) return &c;
    return nullptr;
}

// The text keeps podman's line end, hence comparisons with "exited\n".
std::string state(const Actors& actors, const std::string& name) {
    return actors.podman({"inspect", "--format", "{{.State.Status}}", name}).output;
}

// The store probe's lines so far; a line still being written is left for the next look.
std::vector<nlohmann::json> probeLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    // A file the probe has not created yet simply gives no lines, so waiting may begin before the
    // probe has started.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // With exceptions off, a half-written line comes back as a discarded value instead of
        // throwing.
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
    }
    return lines;
}

// Waits until the probe's lines satisfy done; false after timeout.
bool waitForLines(const std::string& path,
                  const std::function<bool(const std::vector<nlohmann::json>&)>& done,
                  std::chrono::seconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        // Every look reads the file again from its start, so done judges all lines so far and not
        // just the new ones.
        if (done(probeLines(path))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string dump(const std::vector<nlohmann::json>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line.dump() + "\n";
    return text;
}

} // namespace

void highPortsAndRanges(const Actors& actors) {
    const int high = freePorts(1, tarnwick::Server::dynamicPorts, 65000);
    // The first of three ports in a row: 20000 stands for 20000, 20001 and 20002.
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
        // Compares the whole array, so a missing port, an additional one or another order fails.
        EXPECT_EQ((*ranged)["ports"], nlohmann::json::array({range, range + 1, range + 2}));
        for (const int port : {range, range + 1, range + 2})
            EXPECT_EQ(holding(list, port).size(), 1u) << port;

        // Any port of the range is the container's.
        const auto middle = text(range + 1);
        // Asking for one port must narrow the row to the container that publishes it: "high"
        // belongs to the same engine but may not appear.
        const auto only = actors.tarnwick({"list", middle, "--json"});
        const auto onlyList = nlohmann::json::parse(only.output, nullptr, false);
        ASSERT_EQ(onlyList.size(), 1u) << only.output;
        ASSERT_EQ(onlyList[0]["containers"].size(), 1u) << only.output;
        EXPECT_EQ(onlyList[0]["containers"][0]["name"], "range");
        EXPECT_EQ(actors.tarnwick({"url", text(range + 2)}).output,
                  "http://localhost:" + text(range + 2) + "\n");
        const auto stopped = actors.tarnwick({"stop", middle});
        EXPECT_EQ(stopped.status, 0) << stopped.output;
        // The text is matched only up to the port, which leaves the rest of the line open.
        EXPECT_NE(stopped.output.find("stopped container range (port " + middle), std::string::npos)
            << stopped.output;
        // Asks the engine itself, so the message above is not the only evidence that the container
        // stopped.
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
    // Five sleeps of 0.8 s take 4 s, which is inside the 6 s grace period; the time the listings
    // take comes on top, so late samples may find the container gone.
    const int samples = 5;
    // The engine stops it while the command line looks, as its user, every 0.8 s.
    std::thread stopping([&] { actors.podman({"stop", "-t", "6", "stubborn"}); });
    // One shell takes all the samples, each into a file of its own from during-1.json to
    // during-5.json, and they are judged after it has ended.
    std::ostringstream script;
    script << "for i in $(seq 1 " << samples << "); do sleep 0.8; " << actors.tarnwickCommand
           << " list --all --containers --json > " << actors.scratch << "/during-$i.json; done";
    const auto outcome = actors.shell({script.str()});
    // Joined before any assertion can return: destroying a thread that is still joinable ends the
    // whole test process. It also means podman stop has returned before the final state is
    // checked.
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
        // The comparison adds 1 or 0. A sample taken before the stop took hold may show another
        // state and is accepted.
        seenStopping += (*stubborn)["state"] == "stopping";
    }
    // Without this the scene would pass if every sample came too late and was skipped.
    EXPECT_GT(seenStopping, 0);
    EXPECT_EQ(state(actors, "stubborn"), "exited\n");
    actors.podman({"rm", "-f", "-t", "0", "stubborn"});
}

void daemonReplaced(const Actors& actors) {
    const int port = freePorts(1, 20000, 40000);
    ASSERT_NE(port, 0);
    if (run(actors, "steady", "127.0.0.1:" + std::to_string(port) + ":8080", "8080") != 0) return;
    const auto out = actors.scratch + "/store.jsonl";
    const auto stop = actors.scratch + "/store.stop";
    // An old output file would satisfy the first wait with lines of an earlier run, and an old
    // stop file would end the probe early.
    std::filesystem::remove(out);
    std::filesystem::remove(stop);
    // The store runs as the command line's user until the stop file appears, however this ends.
    EngineUser::Outcome ran;
    std::thread probe(
        [&] { ran = actors.shell({std::string(TARNWICK_STORE_PROBE) + " " + out + " " + stop}); });
    // Runs on every way out, failed assertions included. The stop file has to come before the
    // join, or the join would wait for a probe nobody told to end; ran may be read only after it.
    // Being declared after ran and probe, finish is destroyed before them.
    struct Finish {
        std::function<void()> step;
        ~Finish() { step(); }
    } finish{[&] {
        std::ofstream{stop};
        probe.join();
        EXPECT_EQ(ran.status, 0) << ran.output;
        actors.podman({"rm", "-f", "-t", "0", "steady"});
    }};
    const auto closed = [](const std::vector<nlohmann::json>& lines) {
        return !lines.empty() && !lines.back()["open"].get<bool>();
    };

    // The panel opens on the engine's container, then closes for good.
    ASSERT_TRUE(waitForLines(out, closed, std::chrono::seconds(60))) << dump(probeLines(out));
    const auto before = probeLines(out).size();
    const auto stopped = actors.service("service-stop");
    ASSERT_EQ(stopped.status, 0) << stopped.output;
    // A refresh while no daemon serves the socket, then a new daemon on it.
    ASSERT_TRUE(waitForLines(
        out, [&](const auto& lines) { return lines.size() > before; }, std::chrono::seconds(30)))
        << dump(probeLines(out));
    // Counts the lines up to the gap. If there are 6, the wait below lasts until there are 9,
    // enough for a refresh without the row and later ones with it.
    const auto gap = probeLines(out).size();
    const auto started = actors.service("service-start");
    ASSERT_EQ(started.status, 0) << started.output;
    ASSERT_TRUE(waitForLines(
        out, [&](const auto& lines) { return lines.size() >= gap + 3; }, std::chrono::seconds(40)))
        << dump(probeLines(out));

    // The probe is still writing, so all checks below use this one snapshot.
    const auto lines = probeLines(out);
    const auto first = std::find_if(lines.begin(), lines.end(), [](const nlohmann::json& line) {
        return !line["open"].get<bool>();
    });
    // Lengths of the current run of bad lines and of the longest one. Lines without a row, without
    // a row, with a row take withoutRow through 1, 2, 0 and leave mostWithoutRow at 2, which is
    // over the limit of 1.
    int withoutRow = 0, mostWithoutRow = 0, uncounted = 0, mostUncounted = 0;
    for (auto line = first; line != lines.end(); ++line) {
        EXPECT_FALSE((*line)["open"].get<bool>()) << dump(lines); // never opened again
        const auto rows = holding((*line)["rows"], port);
        EXPECT_LE(rows.size(), 1u) << dump(lines); // never a second row for the engine
        withoutRow = rows.empty() ? withoutRow + 1 : 0;
        mostWithoutRow = std::max(mostWithoutRow, withoutRow);
        uncounted = (*line)["count"] == 0 ? uncounted + 1 : 0;
        mostUncounted = std::max(mostUncounted, uncounted);
    }
    // Separate single misses pass; two refreshes in a row do not.
    EXPECT_LE(mostWithoutRow, 1) << dump(lines);
    EXPECT_LE(mostUncounted, 1) << dump(lines);
    // The limits above would let the very last line lack the row, so the final state is checked by
    // itself.
    const auto rows = holding(lines.back()["rows"], port);
    ASSERT_EQ(rows.size(), 1u) << dump(lines);
    EXPECT_EQ(rows[0]["title"], "Podman");
    ASSERT_EQ(rows[0]["containers"].size(), 1u) << dump(lines);
    EXPECT_EQ(rows[0]["containers"][0]["name"], "steady");
}

} // namespace EngineScenes
