#include "tarnwick/scan/IncrementalScanner.h"

#include "TemporaryDirectory.h"
#include "tarnwick/scan/ListenerScanner.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace tarnwick;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A /proc tree written by the test: processes with a start time and descriptors, and the
// listening sockets in net/tcp. What the kernel will not do on demand (give an exited process's
// pid to a new one) is one rename away here.
class FakeProc final {
public:
    FakeProc() {
        std::ofstream(path("stat")) << "cpu 0 0 0 0\nbtime 1700000000\n";
        fs::create_directories(path("net"));
        std::ofstream(path("net/tcp6")) << "header\n";
        writeSockets();
    }

    const ProcRoot& root() {
        if (!root_) root_ = std::make_unique<ProcRoot>(directory_.path());
        return *root_;
    }

    void start(pid_t pid, unsigned long long startTicks) {
        const auto dir = path(std::to_string(pid));
        fs::create_directories(dir + "/fd");
        std::ofstream(dir + "/stat")
            << pid << " (server) S 1 " << pid << " " << pid << " 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 "
            << startTicks << " 0 0\n";
        std::ofstream(dir + "/status")
            << "Name:\tserver\nUid:\t" << ::getuid() << "\t" << ::getuid() << "\t0\t0\n";
        std::ofstream(dir + "/fd/0"); // not a link: never a socket
    }
    void exit(pid_t pid) { fs::remove_all(path(std::to_string(pid))); }

    void listen(std::uint64_t inode, std::uint16_t port) {
        sockets_[inode] = port;
        writeSockets();
    }
    void closeSocket(std::uint64_t inode) {
        sockets_.erase(inode);
        writeSockets();
    }

    void hold(pid_t pid, int descriptor, std::uint64_t inode) {
        release(pid, descriptor);
        fs::create_symlink("socket:[" + std::to_string(inode) + "]",
                           descriptorPath(pid, descriptor));
    }
    void release(pid_t pid, int descriptor) { fs::remove(descriptorPath(pid, descriptor)); }

private:
    std::string path(const std::string& leaf) const { return directory_.path() + "/" + leaf; }
    std::string descriptorPath(pid_t pid, int descriptor) const {
        return path(std::to_string(pid) + "/fd/" + std::to_string(descriptor));
    }
    void writeSockets() {
        std::ofstream tcp(path("net/tcp"));
        tcp << "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt uid "
               "timeout inode\n";
        for (const auto& [inode, port] : sockets_) {
            char row[160];
            std::snprintf(row, sizeof row,
                          "   0: 0100007F:%04X 00000000:0000 0A 00000000:00000000 00:00000000 "
                          "00000000 1000 0 %llu 1\n",
                          port, static_cast<unsigned long long>(inode));
            tcp << row;
        }
    }

    TemporaryDirectory directory_{"tarnwick-proc"};
    std::unique_ptr<ProcRoot> root_;
    std::map<std::uint64_t, std::uint16_t> sockets_;
};

} // namespace

TEST(IncrementalScanner, FollowsTheFullScanWalkingOnlyWhatChanged) {
    FakeProc proc;
    proc.start(100, 1000);
    proc.start(200, 2000);
    proc.start(300, 3000);
    proc.listen(11, 3000);
    proc.listen(12, 3001);
    proc.listen(13, 22); // another user's server: no process here holds it
    proc.hold(100, 3, 11);
    proc.hold(200, 4, 12);

    const auto t0 = std::chrono::steady_clock::time_point(1h);
    ListenerMemory memory;
    const struct {
        const char* change;
        std::chrono::seconds at;
        std::function<void()> apply;
        bool walksAll;
    } steps[] = {
        {"first scan", 0s, [] {}, true},
        {"nothing", 5s, [] {}, false},
        {"a worker forked with the socket", 10s,
         [&] {
             proc.start(400, 4000);
             proc.hold(400, 3, 11);
         },
         false},
        // 300 held nothing and is gone; its pid now belongs to another fork of 100. Only the
        // start time tells: every remembered descriptor of pid 300 still says what it said.
        {"a pid reused", 15s,
         [&] {
             proc.exit(300);
             proc.start(300, 3500);
             proc.hold(300, 5, 11);
         },
         false},
        {"a server stopped", 20s,
         [&] {
             proc.exit(400);
             proc.closeSocket(12);
             proc.release(200, 4);
         },
         false},
        {"a known process opened another port", 25s,
         [&] {
             proc.listen(14, 3002);
             proc.hold(100, 6, 14);
         },
         true},
        // Its only remembered descriptor no longer refers to it: that process alone is walked.
        {"a socket moved to another descriptor", 30s,
         [&] {
             proc.hold(100, 9, 11);
             proc.release(100, 3);
         },
         false},
        {"a socket handed to a process that had none, seen by the minute's walk", 25s + 61s,
         [&] { proc.hold(200, 7, 14); }, true},
        {"that process closed it again", 90s, [&] { proc.release(200, 7); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        const auto now = t0 + step.at;
        const auto table = SocketTables::listening(proc.root());
        const auto incremental =
            IncrementalScanner::scan(::getuid(), table, memory, now, proc.root());
        EXPECT_EQ(incremental, ListenerScanner::scan(::getuid(), table, proc.root()));
        EXPECT_EQ(memory.walkedAll == now, step.walksAll);
    }
    EXPECT_EQ(memory.unheld, (std::unordered_set<std::uint64_t>{13}));
}

TEST(IncrementalScanner, WalksEveryProcessWhenItsMemoryCannotBeTrusted) {
    FakeProc proc;
    proc.start(100, 1000);
    proc.listen(11, 3000);
    proc.hold(100, 3, 11);
    const auto t0 = std::chrono::steady_clock::time_point(1h);
    const auto table = SocketTables::listening(proc.root());
    ListenerMemory fresh;
    IncrementalScanner::scan(::getuid(), table, fresh, t0, proc.root());
    ASSERT_EQ(fresh.walkedAll, t0);

    const struct {
        const char* reason;
        std::function<void(ListenerMemory&)> change;
        std::chrono::seconds after;
    } cases[] = {
        {"another user's", [](ListenerMemory& m) { m.uid += 1; }, 5s},
        {"older than the interval", [](ListenerMemory&) {},
         IncrementalScanner::fullWalkInterval + 1s},
        {"from a later time", [](ListenerMemory&) {}, -1s},
        {"empty", [](ListenerMemory& m) { m = {}; }, 5s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        auto memory = fresh;
        c.change(memory);
        const auto now = t0 + c.after;
        EXPECT_EQ(IncrementalScanner::scan(::getuid(), table, memory, now, proc.root()),
                  ListenerScanner::scan(::getuid(), table, proc.root()));
        EXPECT_EQ(memory.walkedAll, now);
    }
}
