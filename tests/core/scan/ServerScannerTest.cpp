#include "tarnwick/scan/ServerScanner.h"

#include "core/engines/FakeEngine.h"
#include "core/scan/FakeProc.h"
#include "support/ChildProcess.h"
#include "support/SignalRecord.h"
#include "support/TemporaryDirectory.h"
#include "support/TestListener.h"
#include "support/TestRecords.h"
#include "tarnwick/scan/ListenerScanner.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tarnwick;
using namespace std::chrono_literals;

namespace {

// A scan the program abandons at quit may run on while exit destroys the program's statics. This
// handler is registered at start-up, before any static of the library exists, so at exit it runs
// after all of them would have been destroyed; when armed, it has a scan run then.
std::atomic<bool> armedAtExit{false};
std::atomic<bool> exiting{false};
std::atomic<bool> scannedAtExit{false};
[[maybe_unused]] const bool atExitRegistered = std::atexit([] {
                                                   if (!armedAtExit) return;
                                                   exiting = true;
                                                   for (int i = 0; i < 2000 && !scannedAtExit; ++i)
                                                       std::this_thread::sleep_for(10ms);
                                               }) == 0;

const ProcRoot& fixture() {
    static const ProcRoot root{TARNWICK_TEST_DATA "/proc"};
    return root;
}

Listener listener(pid_t pid, std::uint16_t port,
                  ListenAddress address = ListenAddress::loopback()) {
    return Listener{pid, port, std::move(address)};
}

std::vector<std::string> containerIDs(const Server& s) {
    std::vector<std::string> ids;
    for (const auto& c : s.containers)
        ids.push_back(c.id);
    return ids;
}

} // namespace

TEST(ServerScannerFixture, GroupsReadsDropsAndSorts) {
    const std::vector<Listener> listeners{
        listener(200, 3000),
        listener(100, 3001, ListenAddress::any()),
        listener(100, 3000),
        listener(100, 3000, ListenAddress::other("::1")),
        listener(600, 22, ListenAddress::any()), // sshd under /usr/sbin: system, never listed
        listener(300, 8080),                     // the scanner's own process
        listener(400, 9000),                     // unreadable
        listener(999, 1),                        // gone
    };
    const std::set<std::string> files{"/home/u/code/shop/web/package.json",
                                      "/home/u/code/shop/.git"};
    const auto exists = [&](const std::string& path) { return files.contains(path); };
    const auto list = ServerScanner::servers(listeners, "/home/u", 300, fixture(), exists);

    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].pid, 100);
    EXPECT_EQ(list[0].ports, (std::vector<std::uint16_t>{3000, 3001}));
    EXPECT_TRUE(list[0].isReachableFromNetwork);
    EXPECT_EQ(list[0].title, "shop \u203A web");
    EXPECT_EQ(list[0].projectPath, "/home/u/code/shop/web");
    EXPECT_TRUE(list[0].command);
    EXPECT_EQ(list[1].pid, 200); // same main port: lower pid first
    EXPECT_FALSE(list[1].isReachableFromNetwork);
    EXPECT_FALSE(list[1].command);
    EXPECT_FALSE(list[1].projectPath);
    EXPECT_EQ(list[1].title, Describer::command({"next-server (v\uFFFD()"},
                                                "/usr/lib/node_modules/next/dist/bin/next"));
}

TEST(ServerScannerFixture, ProcessesSharingASocketInOneLineOfDescentAreOneServer) {
    FakeProc proc;
    const auto python = [](std::vector<std::string> rest) {
        rest.insert(rest.begin(), "/usr/bin/python3");
        return rest;
    };
    // A pre-fork master started from a shell (50), and its two workers.
    proc.start(50, 500, 1, {"bash"});
    proc.start(100, 1000, 50, python({"/usr/bin/gunicorn", "-w", "2", "app:app"}));
    proc.start(101, 1010, 100, python({"/usr/bin/gunicorn", "-w", "2", "app:app"}));
    proc.start(102, 1020, 100, python({"/usr/bin/gunicorn", "-w", "2", "app:app"}));
    proc.listen(11, 3000);
    for (const pid_t pid : {100, 101, 102})
        proc.hold(pid, 5, 11);
    // A reloader and its child, which also opened a port of its own.
    proc.start(200, 2000, 50, python({"-m", "uvicorn", "--reload", "main:app"}));
    proc.start(201, 2010, 200,
               python({"-c", "from multiprocessing.spawn import spawn_main; spawn_main()"}));
    proc.listen(21, 4000);
    proc.listen(22, 4001);
    proc.hold(200, 3, 21);
    proc.hold(201, 3, 21);
    proc.hold(201, 4, 22);
    // A worker under a process that holds nothing, under its master.
    proc.start(600, 6000, 50, {"nginx: master process nginx"}, "/usr/sbin/nginx");
    proc.start(601, 6010, 600, {"sh"});
    proc.start(602, 6020, 601, {"nginx: worker process"}, "/usr/sbin/nginx");
    proc.listen(61, 8080);
    proc.hold(600, 6, 61);
    proc.hold(602, 6, 61);
    // Two unrelated processes given one socket stay apart.
    proc.start(300, 3000, 1, {"relay"});
    proc.start(400, 4000, 1, {"relay"});
    proc.listen(31, 5000);
    proc.hold(300, 3, 31);
    proc.hold(400, 3, 31);
    // The user's service manager holds a socket for the service it started: the service is
    // listed alone, the system process never leads it.
    proc.start(500, 5000, 1, {"/usr/lib/systemd/systemd", "--user"}, "/usr/lib/systemd/systemd");
    proc.start(501, 5010, 500, {"/home/u/bin/api"}, "/home/u/bin/api");
    proc.listen(51, 7000);
    proc.hold(500, 3, 51);
    proc.hold(501, 3, 51);

    const auto listeners =
        ListenerScanner::scan(::getuid(), SocketTables::listening(proc.root()), proc.root());
    const auto list = ServerScanner::servers(listeners, "/home/u", 1, proc.root(),
                                             [](const std::string&) { return false; });
    std::vector<std::tuple<pid_t, std::vector<std::uint16_t>, std::vector<pid_t>, std::string>>
        rows;
    for (const auto& server : list)
        rows.emplace_back(server.pid, server.ports, server.workers, server.title);
    using Row = decltype(rows)::value_type;
    EXPECT_EQ(rows, (std::vector<Row>{
                        {100, {3000}, {101, 102}, "gunicorn"},
                        {200, {4000, 4001}, {201}, "uvicorn"},
                        {300, {5000}, {}, "relay"},
                        {400, {5000}, {}, "relay"},
                        {501, {7000}, {}, "api"},
                        {600, {8080}, {602}, "nginx"},
                    }));
}

TEST(ServerScannerFixture, ASocketOfTheUsersThatNothingReadableHoldsIsStillListed) {
    FakeProc proc;
    proc.start(100, 1000, 1, {"/usr/bin/python3", "-m", "http.server", "80"}, "/usr/bin/python3");
    proc.listen(11, 80);
    proc.hideDescriptors(100);             // it was given a file capability: not dumpable
    proc.listen(12, 9000, ::getuid() + 1); // another user's: never listed

    const auto table = SocketTables::listening(proc.root());
    const auto seen = ListenerScanner::scan(::getuid(), table, proc.root());
    EXPECT_TRUE(seen.empty());
    // Root sees every descriptor, so only another user finds sockets hidden this way; the
    // attribution itself is tested through unseenServers.
    const auto unseen = ServerScanner::unseenServers(
        {Listener{100, 80, ListenAddress::any(), 11},
         Listener{0, 81, ListenAddress::loopback(), 13}, Listener{0, 81, ListenAddress::any(), 14}},
        "/home/u", proc.root());
    ASSERT_EQ(unseen.size(), 2u);
    EXPECT_EQ(unseen[0].pid, 0);
    EXPECT_EQ(unseen[0].ports, std::vector<std::uint16_t>{81});
    EXPECT_TRUE(unseen[0].isReachableFromNetwork);
    EXPECT_EQ(unseen[0].title, ServerScanner::unknownHolderTitle);
    EXPECT_FALSE(unseen[0].canStop());
    EXPECT_EQ(unseen[1].pid, 100);
    EXPECT_EQ(unseen[1].title, "http.server");
    EXPECT_TRUE(unseen[1].isHolderInferred);
    EXPECT_TRUE(unseen[1].canStop());
}

TEST(ServerScannerAttach, ContainersGoToTheFirstServerOnTheirPorts) {
    const std::vector<Server> servers{testServer(10, {80}), testServer(20, {5432, 6379}),
                                      testServer(30, {6379, 9999})};
    const auto result = ServerScanner::attach(
        {testContainer("redis", {6379}), testContainer("nowhere", {9000}),
         testContainer("pg", {5432}), testContainer("bare", {}), testContainer("web", {8080, 80})},
        servers);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].pid, 10);
    EXPECT_EQ(containerIDs(result[0]), (std::vector<std::string>{"web"}));
    EXPECT_EQ(containerIDs(result[1]), (std::vector<std::string>{"pg", "redis"})); // by first port
    EXPECT_TRUE(result[2].containers.empty());
    EXPECT_EQ(ServerScanner::attach({}, servers), servers);
}

TEST(ServerScannerEngines, OneRowPerEngineWhateverItsMode) {
    const auto helper = [](pid_t pid, std::vector<std::uint16_t> ports, const char* engine,
                           const char* path) {
        auto s = testServer(pid, std::move(ports), ServerKind::app(engine, path, true));
        s.title = engine;
        s.projectPath = path;
        return s;
    };
    const auto container = [](std::string id, std::vector<std::uint16_t> ports,
                              std::string socket) {
        auto c = testContainer(std::move(id), std::move(ports));
        c.socket = std::move(socket);
        return c;
    };
    const std::string rootless = "/run/user/1000/podman/podman.sock";
    const std::string rootful = "/run/docker.sock";
    const std::string other = "/run/other.sock";
    const std::vector<Server> servers{
        testServer(10, {3000}),
        helper(22, {7000}, "Podman", "/usr/bin/slirp4netns"),
        helper(20, {8080}, "Podman", "/usr/lib/podman/rootlessport"),
        helper(21, {8081, 8082}, "Podman", "/usr/lib/podman/rootlessport"),
    };
    const std::vector<ContainerEngine> engines{
        // Too busy to answer /version: its helpers name it.
        {rootless, "", 99, {container("c1", {8080}, rootless), container("c2", {8081}, rootless)}},
        // Rootful: root's proxy (or none) holds these ports, so the user's scan saw nothing.
        {rootful,
         "Docker",
         100,
         {container("d1", {5432, 6379}, rootful), container("d2", {3000}, rootful)}},
        {other, "Docker", 100, {container("e1", {7777}, other)}},
    };
    const SocketTable listening{{1, {6379, ListenAddress::any()}},
                                {2, {5432, ListenAddress::loopback()}}};
    const auto rows = ServerScanner::withEngines(servers, engines, listening, fixture());

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pid, 10); // the user's own server keeps the container on its port
    EXPECT_EQ(containerIDs(rows[0]), (std::vector<std::string>{"d2"}));
    EXPECT_FALSE(ServerScanner::isEngine(rows[0]));

    // The rootful engine: its daemon's pid, its socket, the ports nobody of the user holds.
    EXPECT_EQ(rows[1].pid, 100);
    EXPECT_EQ(rows[1].groupID, 100);
    EXPECT_TRUE(rows[1].startDate);
    EXPECT_EQ(rows[1].title, "Docker");
    EXPECT_EQ(rows[1].kind, ServerKind::app("Docker", rootful, true));
    EXPECT_EQ(rows[1].ports, (std::vector<std::uint16_t>{5432, 6379, 7777}));
    EXPECT_TRUE(rows[1].isReachableFromNetwork);
    EXPECT_EQ(containerIDs(rows[1]), (std::vector<std::string>{"d1", "e1"}));
    EXPECT_FALSE(rows[1].canStop());
    EXPECT_TRUE(ServerScanner::isEngineOnly(rows[1]));

    // Rootless Podman: both helpers are one row, led by the first, with both containers. A
    // helper whose port no container publishes joins the one Podman engine, never a row of
    // its own beside it, and leads nothing.
    EXPECT_EQ(rows[2].pid, 20);
    EXPECT_EQ(rows[2].ports, (std::vector<std::uint16_t>{7000, 8080, 8081, 8082}));
    EXPECT_EQ(rows[2].kind, ServerKind::app("Podman", "/usr/lib/podman/rootlessport", true));
    EXPECT_EQ(containerIDs(rows[2]), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_TRUE(ServerScanner::isEngine(rows[2]));
    EXPECT_FALSE(ServerScanner::isEngineOnly(rows[2]));
    EXPECT_EQ(rows[2].ownPorts(), (std::vector<std::uint16_t>{7000, 8082}));

    // With two engines of its name, it cannot tell which: a row of its own, as when none is.
    auto twoPodmans = engines;
    twoPodmans[2].name = "Podman";
    const auto ambiguous = ServerScanner::withEngines(servers, twoPodmans, listening, fixture());
    ASSERT_EQ(ambiguous.size(), 4u);
    EXPECT_EQ(ambiguous[2].pid, 22);
    EXPECT_TRUE(ambiguous[2].containers.empty());
    EXPECT_TRUE(ServerScanner::isEngine(ambiguous[2]));

    // Without the engines asked, helpers are known only by name: one row for each engine name.
    const auto closed = ServerScanner::withEngines(servers, {});
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[1].pid, 22);
    EXPECT_EQ(closed[1].title, "Podman");
    EXPECT_EQ(closed[1].ports, (std::vector<std::uint16_t>{7000, 8080, 8081, 8082}));
}

class ServerScannerLive : public ::testing::Test {
protected:
    // Scans until pid shows up with at least the given number of ports, as a server starts.
    static std::optional<Server> find(const std::string& home, pid_t pid, std::size_t ports) {
        for (int i = 0; i < 200; ++i) {
            for (const auto& s : ServerScanner::scan(home, false))
                if (s.pid == pid && s.ports.size() >= ports) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return std::nullopt;
    }

    TemporaryDirectory temporary{"tarnwick-home"};
    const std::string home = temporary.path();
};

TEST_F(ServerScannerLive, NamesARealServerByItsProject) {
    const auto web = home + "/repo/web";
    std::filesystem::create_directories(web);
    std::filesystem::create_directories(home + "/repo/.git");
    std::ofstream(web + "/package.json") << "{}";

    ChildProcess http({"python3", "-m", "http.server", "0", "--bind", "127.0.0.1"},
                      ChildProcess::Options::inDirectory(web));
    const auto found = find(home, http.pid(), 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, "repo \u203A web");
    EXPECT_EQ(found->command, "http.server");
    EXPECT_EQ(found->projectPath, web);
    EXPECT_TRUE(found->kind.isServer());
    EXPECT_FALSE(found->isReachableFromNetwork);
    EXPECT_EQ(found->groupID, ::getpgrp());
    ASSERT_TRUE(found->startDate);
}

TEST_F(ServerScannerLive, HomeReachedThroughASymlinkFindsProjects) {
    // $HOME names a link; the kernel reports the server's directory under the link's target.
    const auto real = home + "/data/me";
    const auto web = real + "/repo/web";
    std::filesystem::create_directories(web);
    std::filesystem::create_directories(real + "/repo/.git");
    std::ofstream(web + "/package.json") << "{}";
    const auto link = home + "/me";
    std::filesystem::create_directory_symlink(real, link);

    ChildProcess http({"python3", "-m", "http.server", "0", "--bind", "127.0.0.1"},
                      ChildProcess::Options::inDirectory(link + "/repo/web"));
    const auto found = find(link, http.pid(), 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, "repo \u203A web");
    EXPECT_EQ(found->projectPath, web);
}

TEST_F(ServerScannerLive, PortsAndReachability) {
    SignalRecord record;
    ChildProcess both(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--listen", "0.0.0.0:0"}));
    ChildProcess local(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}));
    ASSERT_GT(TestListener::ready(both).pid, 0);
    ASSERT_GT(TestListener::ready(local).pid, 0);

    const auto two = find(home, both.pid(), 2);
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->isReachableFromNetwork);
    const auto one = find(home, local.pid(), 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->ports.size(), 1u);
    EXPECT_FALSE(one->isReachableFromNetwork);

    // Sorted by main port, then pid; the scanner never lists its own process.
    const auto list = ServerScanner::scan(home, false);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const Server& a, const Server& b) {
        return a.port() != b.port() ? a.port() < b.port() : a.pid < b.pid;
    }));
    EXPECT_TRUE(std::none_of(list.begin(), list.end(),
                             [](const Server& s) { return s.pid == ::getpid(); }));
}

TEST_F(ServerScannerLive, AScanStillRunningAtExitEndsCleanly) {
    // Something for every part of a scan to read: a server, and an engine with containers.
    SignalRecord record;
    ChildProcess server(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}));
    ASSERT_GT(TestListener::ready(server).pid, 0);
    std::filesystem::create_directories(home + "/.docker/run");

    // Forked while this process runs no other thread: a lock one held would stay held.
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
    };
    for (int i = 0; i < 200 && threads() > 1; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(threads(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        FakeEngine engine("HTTP/1.0 200 OK\r\n\r\n"
                          R"([{"Id": "c1", "Ports": [{"PublicPort": 1, "Type": "tcp"}]}])",
                          {}, home + "/.docker/run/docker.sock");
        armedAtExit = true;
        std::atomic<bool> scanned{false};
        std::thread([&] {
            ServerScanner::scan(home, true); // every static a scan uses now exists
            scanned = true;
            while (!exiting)
                std::this_thread::sleep_for(1ms);
            ServerScanner::scan(home, true);
            scannedAtExit = true;
        }).detach();
        while (!scanned)
            std::this_thread::sleep_for(1ms);
        if (engine.connections() < 3) ::_exit(2); // its containers, its process, its name
        std::exit(0); // the sanitizers fail it for a static used after its destruction, or a leak
    }
    int status = -1;
    for (int i = 0; i < 3000 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
