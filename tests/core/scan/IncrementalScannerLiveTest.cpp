/*
 * Runs real server processes through starts, stops, forks and an exec, and after each step
 * compares a scan that uses a ListenerMemory with one that does not. The memory lives through the
 * whole test, so anything stale in it from an earlier step shows up as a difference. The set of
 * ports limits both results to the test's own servers, and every new port has to be added to it
 * before the next comparison. Each step also waits until its change has really happened, as both
 * scans read live processes.
 */
#include "support/ChildProcess.h"
#include "support/SignalRecord.h"
#include "support/TestListener.h"
#include "tarnwick/naming/HomeDirectory.h"
#include "tarnwick/scan/ProcessReader.h"
#include "tarnwick/scan/ServerScanner.h"

#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>

using namespace tarnwick;
using namespace std::chrono_literals;

namespace {

// A server that opens another port on SIGUSR1 ("port N") and on SIGUSR2 turns into sleep(1)
// in place, its sockets kept across the exec ("exec").
constexpr const char* changingServer = R"(
import os, shutil, signal, socket, time
held = []
def listen():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen()
    held.append(s)
    return s.getsockname()[1]
def more(*_):
    print("port", listen(), flush=True)
def become_sleep(*_):
    for s in held:
        s.set_inheritable(True)
    print("exec", flush=True)
    os.execv(shutil.which("sleep"), ["sleep", "600"])
first = listen()
signal.signal(signal.SIGUSR1, more)
signal.signal(signal.SIGUSR2, become_sleep)
print("ready", os.getpid(), first, flush=True)
while True:
    time.sleep(60)
)";

// Takes the port from a line such as "port 40123". A missing line gives 0, which the caller
// rejects.
std::uint16_t lastWord(const std::optional<std::string>& line) {
    std::istringstream words(line.value_or(""));
    std::string word, last;
    while (words >> word)
        last = word;
    return static_cast<std::uint16_t>(std::atoi(last.c_str()));
}

// The servers holding one of ports: the machine's other servers come and go while this runs.
std::vector<Server> holding(const std::vector<Server>& all, const std::set<std::uint16_t>& ports) {
    std::vector<Server> mine;
    for (const auto& server : all)
        for (const auto port : server.ports)
            if (ports.contains(port)) {
                // One match is enough: without the break, a server holding two of the ports would
                // be listed twice.
                mine.push_back(server);
                break;
            }
    return mine;
}

} // namespace

// The refresh loop's scan against the full scan through a churn of real servers: both must
// give the very same servers at every step.
TEST(IncrementalScannerLive, GivesTheFullScansServersThroughAChurn) {
    const auto home = homeDirectory();
    SignalRecord record;
    ListenerMemory memory;
    std::set<std::uint16_t> ports;
    // The expected count guards against both scans being wrong in the same way, for example both
    // finding nothing.
    const auto compare = [&](const char* step, std::size_t expected) {
        SCOPED_TRACE(step);
        const auto incremental = holding(ServerScanner::scan(home, false, nullptr, &memory), ports);
        const auto full = holding(ServerScanner::scan(home, false), ports);
        EXPECT_EQ(incremental, full);
        EXPECT_EQ(full.size(), expected);
    };
    const auto addPorts = [&](const TestListener& listener) {
        for (const auto& port : listener.ports)
            ports.insert(static_cast<std::uint16_t>(std::stoi(port)));
    };

    ChildProcess plain(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}));
    ChildProcess master(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--workers", "2"}),
        ChildProcess::Options::leadingGroup());
    const auto plainListener = TestListener::ready(plain);
    const auto masterListener = TestListener::ready(master);
    ASSERT_GT(plainListener.pid, 0);
    ASSERT_GT(masterListener.pid, 0);
    addPorts(plainListener);
    addPorts(masterListener);
    compare("servers started, one with workers sharing its socket", 2);
    // The first comparison filled the memory, so this one checks an answer given with everything
    // already known.
    compare("nothing changed", 2);

    ChildProcess changing({"python3", "-c", changingServer});
    ChildProcess late(
        TestListener::arguments(record, {"--listen", "127.0.0.1:0", "--workers", "1"}),
        ChildProcess::Options::leadingGroup());
    const auto changingListener = TestListener::ready(changing);
    const auto lateListener = TestListener::ready(late);
    // These pids go to kill() later, where 0 would signal the test's own process group.
    ASSERT_GT(changingListener.pid, 0);
    ASSERT_GT(lateListener.pid, 0);
    addPorts(changingListener);
    addPorts(lateListener);
    compare("more servers started, one with a worker", 4);

    ::kill(plain.pid(), SIGKILL);
    // Reaps the child, so that it is fully gone before the scans. Its port can stay in the set, as
    // no server holds it any more.
    plain.wait();
    compare("a server stopped", 3);

    ::kill(master.pid(), SIGKILL);
    master.wait();
    // Orphaned, the workers descend from each other no more: a row each.
    compare("a master stopped, its workers holding its socket on", 4);

    ::kill(changingListener.pid, SIGUSR1);
    // The server prints this line only after listen(), so the new socket is there before the scans
    // look for it.
    const auto another = lastWord(changing.readLine());
    ASSERT_NE(another, 0);
    ports.insert(another);
    // Still four: the second port belongs to a server that already has its row.
    compare("a server opened another port", 4);

    ::kill(changingListener.pid, SIGUSR2);
    ASSERT_EQ(changing.readLine(), "exec");
    // "exec" is printed just before the program is replaced, so the process may still be Python at
    // this point. The loop waits up to 500 times 10 ms, 5 s, for the new name.
    for (int i = 0; i < 500; ++i) {
        const auto process = ProcessReader::read(changingListener.pid);
        if (process && process->name == "sleep") break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(ProcessReader::read(changingListener.pid)->name, "sleep");
    // Pid and sockets are the same as before and only the program differs, so a memory that went
    // by these alone would still give the old one.
    compare("a server replaced its program in place", 4);
}
