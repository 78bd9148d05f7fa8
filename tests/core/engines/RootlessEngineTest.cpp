// Rootless Podman, run by an unprivileged user as a developer runs it: every published port is
// held by a helper process of the user's. The command line, run as that user, must show one
// engine row and stop a container's port through the engine, never by signalling a helper.
// Skipped, with the reason, where the user or the engine cannot be had.
#include "core/engines/EngineScenes.h"
#include "core/engines/EngineUser.h"
#include "support/FreePort.h"
#include "support/Loopback.h"
#include "support/TemporaryDirectory.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

class RootlessEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto name = EngineUser::name(skipReason);
        if (!name) return;
        user = *name;
        const auto* entry = ::getpwnam(user.c_str());
        if (!entry) {
            skipReason = "no password entry for " + user;
            return;
        }
        uid = entry->pw_uid;
        state = std::make_unique<TemporaryDirectory>("tarnwick-rootless");
        directory = state->path();
        home = directory + "/home";
        std::filesystem::create_directories(home + "/.docker/run");
        if (!EngineUser::give(directory, user)) {
            failure = "could not hand " + directory + " to " + user;
            return;
        }
        const auto up = engine({"up"});
        if (up.status == 77) {
            skipReason = up.output;
        } else if (up.status != 0) {
            failure = "engine did not come up (" + std::to_string(up.status) + "): " + up.output;
        } else {
            std::filesystem::create_symlink(EngineUser::lastLine(up.output),
                                            home + "/.docker/run/docker.sock");
        }
    }

    static void TearDownTestSuite() {
        if (state && !user.empty()) engine({"down"});
        state.reset();
    }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_TRUE(failure.empty()) << failure;
    }

    // The engine script, run as the user on the suite's state directory.
    static EngineUser::Outcome engine(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1, directory);
        arguments.insert(arguments.begin(), {"bash", TARNWICK_ENGINE_SCRIPT});
        return EngineUser::as(user, {}, arguments);
    }

    // The command line as the user, with the suite's home (whose well-known engine socket
    // place leads to the rootless engine).
    static EngineUser::Outcome tarnwick(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TARNWICK_CLI);
        return EngineUser::as(user, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"},
                              arguments);
    }

    // The user's processes listening on port.
    static std::vector<pid_t> holders(std::uint16_t port) {
        std::vector<pid_t> pids;
        for (const auto& listener : ListenerScanner::scan(uid))
            if (listener.port == port) pids.push_back(listener.pid);
        return pids;
    }

    // The scenes' actors: podman, the command line and a shell as the user.
    static EngineScenes::Actors scenes() {
        EngineScenes::Actors actors;
        actors.podman = [](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), "run"); // the script's verb, then podman's own
            return engine(std::move(arguments));
        };
        actors.tarnwick = [](std::vector<std::string> arguments) {
            return tarnwick(std::move(arguments));
        };
        actors.shell = [](std::vector<std::string> arguments) {
            return EngineUser::as(user, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"},
                                  {"bash", "-c", arguments.at(0)});
        };
        actors.tarnwickCommand = TARNWICK_CLI;
        actors.scratch = directory;
        actors.service = [](const std::string& verb) { return engine({verb}); };
        return actors;
    }

    static inline std::unique_ptr<TemporaryDirectory> state;
    static inline std::string directory, home, user, skipReason, failure;
    static inline uid_t uid = 0;
};

} // namespace

TEST_F(RootlessEngine, OneRowForTheEngineAndStopsThroughIt) {
    const auto first = freePort();
    const auto second = freePort();
    for (const auto& [name, port] : {std::pair{"first", first}, std::pair{"second", second}}) {
        const auto run = engine({"run", "run", "-d", "--init", "--name", name, "-p",
                                 "127.0.0.1:" + std::to_string(port) + ":8080", "localhost/bbox",
                                 "busybox", "httpd", "-f", "-p", "8080", "-h", "/www"});
        ASSERT_EQ(run.status, 0) << run.output;
    }
    ASSERT_EQ(httpGet(second), "hello\n");
    // Each published port is held by a helper of the user's, not by the container.
    const auto firstHelpers = holders(first);
    const auto secondHelpers = holders(second);
    ASSERT_EQ(firstHelpers.size(), 1u);
    ASSERT_EQ(secondHelpers.size(), 1u);
    EXPECT_NE(firstHelpers, secondHelpers);

    // One engine row holds both ports and both containers, with or without the engine asked.
    for (const bool withContainers : {true, false}) {
        std::vector<std::string> arguments{"list", "--all", "--json"};
        if (withContainers) arguments.push_back("--containers");
        const auto listed = tarnwick(arguments);
        ASSERT_EQ(listed.status, 0) << listed.output;
        const auto list = nlohmann::json::parse(listed.output, nullptr, false);
        std::vector<nlohmann::json> rows;
        for (const auto& row : list) {
            const auto& ports = row["ports"];
            if (std::find(ports.begin(), ports.end(), first) != ports.end() ||
                std::find(ports.begin(), ports.end(), second) != ports.end())
                rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), 1u) << list.dump(1);
        const auto& row = rows.front();
        EXPECT_EQ(row["title"], "Podman");
        EXPECT_EQ(row["kind"], "app");
        EXPECT_EQ(row["app"]["isDevTool"], true);
        std::vector<std::string> names;
        for (const auto& container : row["containers"])
            names.push_back(container["name"]);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, withContainers ? (std::vector<std::string>{"first", "second"})
                                        : std::vector<std::string>{});
    }

    // A helper is never signalled when asked for by its pid, whether it leads the row or not.
    for (const auto pid : {firstHelpers.front(), secondHelpers.front()}) {
        const auto refused = tarnwick({"stop", "--force", "--pid", std::to_string(pid)});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.output.find("is a container engine"), std::string::npos)
            << refused.output;
        EXPECT_TRUE(ProcessReader::isAlive(pid));
    }

    // The first port stops its container through the engine; the second keeps serving.
    const auto stopped = tarnwick({"stop", std::to_string(first)});
    EXPECT_EQ(stopped.status, 0) << stopped.output;
    EXPECT_NE(
        stopped.output.find("stopped container first (port " + std::to_string(first) + ", Podman)"),
        std::string::npos)
        << stopped.output;
    const auto status = engine({"run", "inspect", "--format", "{{.State.Status}}", "first"});
    EXPECT_EQ(status.output, "exited\n");
    EXPECT_TRUE(holders(first).empty());
    EXPECT_EQ(httpGet(second), "hello\n");
    EXPECT_EQ(holders(second), secondHelpers);
    for (const auto pid : secondHelpers)
        EXPECT_TRUE(ProcessReader::isAlive(pid));
}

TEST_F(RootlessEngine, HighPortsRangesAndStopsWithAGracePeriod) {
    EngineScenes::highPortsAndRanges(scenes());
    EngineScenes::stopWithGracePeriod(scenes());
}

TEST_F(RootlessEngine, DaemonReplacedUnderTheStore) {
    EngineScenes::daemonReplaced(scenes());
}
