// Talks to a real Podman engine brought up by tests/engine/podman-engine.sh on a private socket.
// Skipped, with the reason, when the engine cannot run on this machine.
#include "core/engines/EngineScenes.h"
#include "core/engines/EngineUser.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/TemporaryDirectory.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/scan/ListenerScanner.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

// The engine script with a verb, the suite's state directory and the verb's arguments.
EngineUser::Outcome engine(const std::string& directory, const std::string& verb,
                           std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), {"bash", TARNWICK_ENGINE_SCRIPT, verb, directory});
    return EngineUser::run(arguments);
}

class DockerEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        state = std::make_unique<TemporaryDirectory>("tarnwick-engine");
        directory = state->path();
        const auto up = engine(directory, "up");
        if (up.status == 77) {
            skipReason = up.output;
        } else if (up.status != 0) {
            failure = "engine did not come up (" + std::to_string(up.status) + "): " + up.output;
        } else {
            // The socket path is the last line; the image build may print before it.
            socket = EngineUser::lastLine(up.output);
        }
    }

    static void TearDownTestSuite() {
        engine(directory, "down");
        state.reset();
    }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_TRUE(failure.empty()) << failure;
    }

    // Runs podman against the suite's engine.
    static int podman(std::vector<std::string> arguments) {
        return engine(directory, "run", std::move(arguments)).status;
    }

    static inline std::unique_ptr<TemporaryDirectory> state;
    static inline std::string directory;
    static inline std::string socket;
    static inline std::string skipReason;
    static inline std::string failure;
};

// Every engine's containers, in the engines' order.
std::vector<Container> containersOf(const std::vector<std::string>& sockets) {
    std::vector<Container> list;
    for (const auto& engine : DockerClient::engines(sockets))
        list.insert(list.end(), engine.containers.begin(), engine.containers.end());
    return list;
}

// The scenes' actors for a command line run by user (root when empty) with home, whose
// well-known engine socket place leads to the suite's engine.
EngineScenes::Actors actorsFor(const std::string& directory, const std::string& home,
                               const std::string& user) {
    const std::vector<std::string> environment{"HOME=" + home,
                                               "XDG_CONFIG_HOME=" + home + "/.config"};
    const auto as = [user, environment](std::vector<std::string> arguments) {
        if (!user.empty()) return EngineUser::as(user, environment, arguments);
        arguments.insert(arguments.begin(), environment.begin(), environment.end());
        arguments.insert(arguments.begin(), "env");
        return EngineUser::run(arguments);
    };
    EngineScenes::Actors actors;
    actors.podman = [directory](std::vector<std::string> arguments) {
        return engine(directory, "run", std::move(arguments));
    };
    actors.tarnwick = [as](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TARNWICK_CLI);
        return as(std::move(arguments));
    };
    actors.shell = [as](std::vector<std::string> arguments) {
        return as({"bash", "-c", arguments.at(0)});
    };
    actors.tarnwickCommand = std::string(TARNWICK_CLI);
    actors.scratch = home;
    actors.service = [directory](const std::string& verb) { return engine(directory, verb); };
    return actors;
}

const Container* named(const std::vector<Container>& list, const std::string& name) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Container& c) { return c.name == name; });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

TEST_F(DockerEngine, ListStopRestart) {
    const auto webPort = freePort();
    const auto dbPort = freePort();
    const std::vector<std::string> httpd{"localhost/bbox", "busybox", "httpd", "-f", "-p",
                                         "8080",           "-h",      "/www"};
    const auto run = [&](std::vector<std::string> options, std::uint16_t port) {
        options.insert(options.begin(), {"run", "-d", "--init", "-p",
                                         "127.0.0.1:" + std::to_string(port) + ":8080"});
        options.insert(options.end(), httpd.begin(), httpd.end());
        return podman(options);
    };
    ASSERT_EQ(run({"--name", "web1"}, webPort), 0);
    ASSERT_EQ(run({"--name", "shop-db", "--label", "com.docker.compose.project=shop", "--label",
                   "com.docker.compose.service=db"},
                  dbPort),
              0);

    // The engine's own socket is asked twice (as written and through a symlink) and answers once.
    const std::string alias = directory + "/alias.sock";
    ASSERT_EQ(::symlink(socket.c_str(), alias.c_str()), 0);
    auto list = containersOf({socket, alias, directory + "/missing.sock"});
    ASSERT_EQ(list.size(), 2u);
    const auto* web = named(list, "web1");
    const auto* db = named(list, "shop-db");
    ASSERT_TRUE(web && db);
    EXPECT_EQ(web->ports, (std::vector<std::uint16_t>{webPort}));
    EXPECT_FALSE(web->composeProject);
    EXPECT_EQ(web->title(), "web1");
    EXPECT_EQ(web->shortImage(), "bbox:latest");
    EXPECT_EQ(web->socket, socket);
    EXPECT_EQ(db->ports, (std::vector<std::uint16_t>{dbPort}));
    EXPECT_EQ(db->composeProject, "shop");
    EXPECT_EQ(db->title(), "db");
    EXPECT_TRUE(web->status.starts_with("Up")) << web->status;

    // The published port has a listening host process of the engine's (conmon as root).
    const auto listeners = ListenerScanner::scan(::getuid());
    EXPECT_TRUE(std::any_of(listeners.begin(), listeners.end(),
                            [&](const Listener& l) { return l.port == webPort; }));

    // The command line finds the engine through a well-known place under the user's home and
    // prints each container under the process that publishes its port.
    std::filesystem::create_directories(directory + "/home/.docker/run");
    ASSERT_EQ(::symlink(socket.c_str(), (directory + "/home/.docker/run/docker.sock").c_str()), 0);
    ChildProcess::Options options;
    options.environment = {"HOME=" + directory + "/home",
                           "XDG_CONFIG_HOME=" + directory + "/home/.config"};
    ChildProcess cli({TARNWICK_CLI, "list", "--all", "--containers", "--json"}, options);
    const auto listed = nlohmann::json::parse(cli.readAll(), nullptr, false);
    EXPECT_EQ(cli.wait(), 0);
    bool underItsServer = false;
    for (const auto& server : listed)
        for (const auto& c : server["containers"])
            if (c["name"] == "web1") {
                underItsServer = std::find(server["ports"].begin(), server["ports"].end(),
                                           webPort) != server["ports"].end();
                EXPECT_EQ(c["ports"], nlohmann::json::array({webPort}));
                EXPECT_EQ(c["composeProject"], nullptr);
            }
    EXPECT_TRUE(underItsServer) << listed.dump(1);

    // The commands that act on one row take a container's published port as well.
    const auto port = std::to_string(webPort);
    ChildProcess url({TARNWICK_CLI, "url", port}, options);
    EXPECT_EQ(url.readAll(), "http://localhost:" + port + "\n");
    EXPECT_EQ(url.wait(), 0);
    options.withErrors = true;
    ChildProcess network({TARNWICK_CLI, "url", "--network", port}, options);
    EXPECT_EQ(network.readAll(), "tarnwick: container web1 (port " + port +
                                     ") listens on loopback only: other devices cannot reach it\n");
    EXPECT_EQ(network.wait(), 1);

    const Container stopped = *web;
    EXPECT_TRUE(DockerClient::stop(stopped));
    EXPECT_FALSE(DockerClient::stop(stopped)); // already stopped: the engine answers 304
    list = containersOf({socket});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "shop-db");

    EXPECT_TRUE(DockerClient::restart(stopped));
    list = containersOf({socket});
    EXPECT_EQ(list.size(), 2u);
    ASSERT_TRUE(named(list, "web1"));

    Container unknown = stopped;
    unknown.id = "0123456789ab0123456789ab";
    EXPECT_FALSE(DockerClient::stop(unknown)); // 404
}

TEST_F(DockerEngine, HighPortsRangesAndStopsWithAGracePeriod) {
    // Root runs the engine and the command line: the engine's helpers (conmon) are root's.
    TemporaryDirectory home("tarnwick-scenes");
    std::filesystem::create_directories(home.path() + "/.docker/run");
    std::filesystem::create_symlink(socket, home.path() + "/.docker/run/docker.sock");
    const auto actors = actorsFor(directory, home.path(), "");
    EngineScenes::highPortsAndRanges(actors);
    EngineScenes::stopWithGracePeriod(actors);
}

TEST_F(DockerEngine, DaemonReplacedUnderRootsStore) {
    // Root's store: the engine's helpers (conmon) hold the ports and lead its row.
    TemporaryDirectory home("tarnwick-restart");
    std::filesystem::create_directories(home.path() + "/.docker/run");
    std::filesystem::create_symlink(socket, home.path() + "/.docker/run/docker.sock");
    EngineScenes::daemonReplaced(actorsFor(directory, home.path(), ""));
}

TEST_F(DockerEngine, DaemonReplacedUnderAnotherUsersStore) {
    // No process of the user's holds the engine's ports: its row is the socket's alone.
    std::string whyNot;
    const auto user = EngineUser::name(whyNot);
    if (!user) GTEST_SKIP() << whyNot;
    ASSERT_EQ(::chmod(directory.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
    TemporaryDirectory userHome("tarnwick-user");
    std::filesystem::create_directories(userHome.path() + "/.docker/run");
    std::filesystem::create_symlink(socket, userHome.path() + "/.docker/run/docker.sock");
    ASSERT_TRUE(EngineUser::give(userHome.path(), *user));
    auto actors = actorsFor(directory, userHome.path(), *user);
    actors.service = [](const std::string& verb) {
        auto outcome = engine(directory, verb);
        // The new daemon's socket, open to the user as the first one was.
        if (verb == "service-start" && ::chmod(socket.c_str(), 0666) != 0) outcome.status = -1;
        return outcome;
    };
    EngineScenes::daemonReplaced(actors);
}

TEST_F(DockerEngine, RootfulEngineRowForAnotherUser) {
    // The engine runs as root; an unprivileged user who may use its socket (as a member of the
    // docker group may) sees none of its published ports held by a process of theirs.
    std::string whyNot;
    const auto user = EngineUser::name(whyNot);
    if (!user) GTEST_SKIP() << whyNot;
    const auto port = freePort();
    ASSERT_EQ(podman({"run", "-d", "--init", "--name", "rootful", "-p",
                      "127.0.0.1:" + std::to_string(port) + ":8080", "localhost/bbox", "busybox",
                      "httpd", "-f", "-p", "8080", "-h", "/www"}),
              0);
    ASSERT_EQ(::chmod(directory.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
    TemporaryDirectory userHome("tarnwick-user");
    std::filesystem::create_directories(userHome.path() + "/.docker/run");
    std::filesystem::create_symlink(socket, userHome.path() + "/.docker/run/docker.sock");
    ASSERT_TRUE(EngineUser::give(userHome.path(), *user));
    const std::vector<std::string> environment{"HOME=" + userHome.path(),
                                               "XDG_CONFIG_HOME=" + userHome.path() + "/.config"};
    pid_t service = 0;
    std::ifstream(directory + "/service.pid") >> service;

    const auto listed = EngineUser::as(*user, environment,
                                       {TARNWICK_CLI, "list", "--all", "--containers", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    const auto list = nlohmann::json::parse(listed.output, nullptr, false);
    nlohmann::json row;
    for (const auto& server : list)
        for (const auto& c : server["containers"])
            if (c["name"] == "rootful") row = server;
    ASSERT_FALSE(row.is_null()) << list.dump(1);
    EXPECT_EQ(row["title"], "Podman");
    EXPECT_EQ(row["kind"], "app");
    EXPECT_EQ(row["app"]["isDevTool"], true);
    EXPECT_EQ(row["app"]["bundlePath"], socket);
    EXPECT_EQ(row["pid"], service); // the process serving the socket
    // Every running container of the engine is in its row (the other test's ones too).
    EXPECT_NE(std::find(row["ports"].begin(), row["ports"].end(), port), row["ports"].end());
    EXPECT_EQ(row["isReachableFromNetwork"], false);

    // Its port stops the container through the engine.
    const auto stopped =
        EngineUser::as(*user, environment, {TARNWICK_CLI, "stop", std::to_string(port)});
    EXPECT_EQ(stopped.status, 0) << stopped.output;
    EXPECT_NE(stopped.output.find("stopped container rootful"), std::string::npos)
        << stopped.output;
    const auto containers = containersOf({socket});
    EXPECT_FALSE(named(containers, "rootful"));

    // The same scenes where root's processes hold the ports: the engine row is its socket's.
    const auto actors = actorsFor(directory, userHome.path(), *user);
    EngineScenes::highPortsAndRanges(actors);
    EngineScenes::stopWithGracePeriod(actors);
}
