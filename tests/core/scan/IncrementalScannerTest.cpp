/*
 * Runs the incremental scan through changing process and socket states in a fake proc tree, with
 * the full scan as the reference: both get the same socket table and must return equal listeners.
 * The work saved is checked through ListenerMemory, whose walkedAll equals the scan's time just
 * when that scan walked every process. The first two tests carry one memory and one tree through
 * an ordered list of steps, so a step depends on those before it. The last test gives each case
 * its own copy of one good memory.
 */
#include "tarnwick/scan/IncrementalScanner.h"

#include "core/scan/FakeProc.h"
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

TEST(IncrementalScanner, FollowsTheFullScanWalkingOnlyWhatChanged) {
    FakeProc proc;
    proc.start(100, 1000);
    proc.start(200, 2000);
    proc.start(300, 3000);
    proc.listen(11, 3000);
    proc.listen(12, 3001);
    proc.listen(13, 22, ::getuid() + 1); // another user's server: no process here holds it
    proc.hold(100, 3, 11);
    proc.hold(200, 4, 12);

    // Time reaches the scan as an argument, so a minute can pass without sleeping; each step adds
    // its offset to this point.
    const auto t0 = std::chrono::steady_clock::time_point(1h);
    ListenerMemory memory;
    // The full walk at 25s is 61 seconds old when the step at 86s runs, which makes another one
    // due. The step at 90s comes 4 seconds after that renewed walk and needs none.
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
             // Inode 11 was already in the table, so the sockets show no change; only the process
             // list does, through a pid not seen before.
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
             // Inode 12 leaves the table together with its holder's descriptor. A socket that
             // disappears leaves nothing to search for, so no full walk is expected.
             proc.exit(400);
             proc.closeSocket(12);
             proc.release(200, 4);
         },
         false},
        {"a known process opened another port", 25s,
         [&] {
             // Inode 14 is new and belongs to the user, while pid 100 keeps its start time.
             // Nothing remembered points to the holder, so every process has to be walked.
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
        // Both scans use this one reading of the table, so a difference between them can only come
        // from how they find the holders.
        const auto table = SocketTables::listening(proc.root());
        const auto incremental =
            IncrementalScanner::scan(::getuid(), table, memory, now, proc.root());
        EXPECT_EQ(incremental, ListenerScanner::scan(::getuid(), table, proc.root()));
        EXPECT_EQ(memory.walkedAll == now, step.walksAll);
    }
    EXPECT_TRUE(memory.unheld.empty()); // another user's sockets are never looked for
}

TEST(IncrementalScanner, LooksForTheUsersOwnSocketsAtOnceAndOnlyForThose) {
    FakeProc proc;
    proc.start(100, 1000);
    proc.start(200, 2000);
    proc.listen(11, 3000);
    proc.hold(100, 3, 11);
    const auto other = ::getuid() + 1;

    const auto t0 = std::chrono::steady_clock::time_point(1h);
    ListenerMemory memory;
    // The steps are 5 seconds apart, so the walks expected after the first are caused by sockets,
    // not by age. A socket without a known holder gets two: inode 13 at 30s and 35s, inode 14 at
    // 45s and 50s. Inode 12 gets one, at 15s, because an unreadable process may hold it.
    const struct {
        const char* change;
        std::chrono::seconds at;
        std::function<void()> apply;
        bool walksAll;
    } steps[] = {
        {"first scan", 0s, [] {}, true},
        {"another user's server starts", 5s, [&] { proc.listen(90, 5000, other); }, false},
        {"and stops", 10s, [&] { proc.closeSocket(90); }, false},
        {"a socket of the user's that nothing readable holds", 15s,
         [&] {
             proc.start(300, 3000);
             proc.hideDescriptors(300);
             proc.listen(12, 3001);
         },
         true},
        {"nothing changed, and a process that cannot be read may hold it", 20s, [] {}, false},
        {"that process became readable: it is read again", 25s,
         [&] {
             proc.showDescriptors(300);
             proc.hold(300, 4, 12);
         },
         false},
        {"a socket in flight between processes", 30s, [&] { proc.listen(13, 3002); }, true},
        {"received by a process that was already running", 35s, [&] { proc.hold(200, 5, 13); },
         true},
        {"nothing changed", 40s, [] {}, false},
        {"a socket that no walk finds a holder for", 45s, [&] { proc.listen(14, 3003); }, true},
        {"is looked for once more", 50s, [] {}, true},
        {"and then left alone", 55s, [] {}, false},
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
    // The cases below prove something only if this memory really comes from a full walk at t0.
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
        // The scan updates the memory it is given, so each case works on a copy and leaves the
        // good one as it was.
        auto memory = fresh;
        c.change(memory);
        const auto now = t0 + c.after;
        EXPECT_EQ(IncrementalScanner::scan(::getuid(), table, memory, now, proc.root()),
                  ListenerScanner::scan(::getuid(), table, proc.root()));
        // The time is replaced even when it moves backwards: in the case of -1s, walkedAll goes
        // from t0 to one second before it.
        EXPECT_EQ(memory.walkedAll, now);
    }
}
