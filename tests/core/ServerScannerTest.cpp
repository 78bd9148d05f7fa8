/*
 * Tests how listening sockets become a sorted list of servers with titles, projects and
 * containers. The fixture test feeds made-up listeners, a recorded /proc tree and a pretend file
 * system to the scanner, and the attach test needs no process at all. The live tests start real
 * children and scan until the child's pid shows up. Since other servers may run on the same
 * machine, they look at their own child and check just order and the scanner's absence for the
 * rest.
 */
#include "tarnwick/ServerScanner.h"

#include "ChildProcess.h"
#include "SignalRecord.h"
#include "TemporaryDirectory.h"
#include "TestListener.h"
#include "TestRecords.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace tarnwick;

namespace {

const ProcRoot& fixture() {
    static const ProcRoot root{TARNWICK_TEST_DATA "/proc"};
    return root;
}

Listener listener(pid_t pid, std::uint16_t port,
                  ListenAddress address = ListenAddress::loopback()) {
    return Listener{pid, port, std::move(address)};
}

// Keeps the order attach left, so the comparisons check sorting as well as membership.
std::vector<std::string> containerIDs(const Server& s) {
    std::vector<std::string> ids;
    for (const auto& c : s.containers)
        ids.push_back(c.id);
    return ids;
}

} // namespace

TEST(ServerScannerFixture, GroupsReadsDropsAndSorts) {
    // Pid 200 comes before 100, and 100 brings ports 3001, 3000 and 3000 again over IPv6.
    // Grouping, merging and sorting must turn this into 100 with {3000, 3001}, then 200.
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
    // One listener on any address is enough, here the one on 3001, though the others are on
    // loopback.
    EXPECT_TRUE(list[0].isReachableFromNetwork);
    EXPECT_EQ(list[0].title, "shop \u203A web");
    EXPECT_EQ(list[0].projectPath, "/home/u/code/shop/web");
    EXPECT_TRUE(list[0].command);
    EXPECT_EQ(list[1].pid, 200); // same main port: lower pid first
    EXPECT_FALSE(list[1].isReachableFromNetwork);
    EXPECT_FALSE(list[1].command);
    EXPECT_FALSE(list[1].projectPath);
    // Without a project the title falls back to the command's description. The expected text comes
    // from the same Describer, so this pins the choice of fallback and not its wording.
    EXPECT_EQ(list[1].title, Describer::command({"next-server (v\uFFFD()"},
                                                "/usr/lib/node_modules/next/dist/bin/next"));
}

TEST(ServerScannerAttach, ContainersGoToTheFirstServerOnTheirPorts) {
    const std::vector<Server> servers{testServer(10, {80}), testServer(20, {5432, 6379}),
                                      testServer(30, {6379, 9999})};
    // Both later servers have 6379, so redis goes to pid 20, the earlier one. web matches through
    // its second port, 80, since nobody has 8080. nowhere and bare match no server and are left
    // out.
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

class ServerScannerLive : public ::testing::Test {
protected:
    // Scans until pid shows up with at least the given number of ports, as a server starts.
    static std::optional<Server> find(const std::string& home, pid_t pid, std::size_t ports) {
        // Allows 200 pauses of 25 ms, 5 seconds besides the scans. The port minimum matters for a
        // server with two listeners, which a scan may catch after its first bind.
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

    // Port 0 lets the kernel pick a free port, so the server is found by pid.
    ChildProcess http({"python3", "-m", "http.server", "0", "--bind", "127.0.0.1"},
                      ChildProcess::Options::inDirectory(web));
    const auto found = find(home, http.pid(), 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, "repo \u203A web");
    // The module run by python3 -m is named, not the interpreter.
    EXPECT_EQ(found->command, "http.server");
    EXPECT_EQ(found->projectPath, web);
    EXPECT_TRUE(found->kind.isServer());
    EXPECT_FALSE(found->isReachableFromNetwork);
    // The child was not put in a group of its own, so it shares the test's.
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
    // The project comes back under the link's target, data/me, although both the home and the
    // child's directory were given through the link.
    EXPECT_EQ(found->projectPath, web);
}

TEST_F(ServerScannerLive, PortsAndReachability) {
    SignalRecord record;
    ChildProcess both(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--listen", "0.0.0.0:0"}));
    ChildProcess local(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}));
    // Waiting for both listeners to report ready means the scans below do not race their start.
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
    // The list may hold unrelated servers, so its order is checked as a whole instead of its
    // contents.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const Server& a, const Server& b) {
        return a.port() != b.port() ? a.port() < b.port() : a.pid < b.pid;
    }));
    EXPECT_TRUE(std::none_of(list.begin(), list.end(),
                             [](const Server& s) { return s.pid == ::getpid(); }));
}
