/*
 * Checks who ServerStopper will signal, first with hand-built records and then with live process
 * groups. The live tests start a listener script, turn its "ready" line into a Server through
 * listed, and call stop, forceStop or signalGroup on it. Each script process notes the signals it
 * gets in a SignalRecord, so a test can tell who was reached and who was spared. A group gets
 * SIGINT only when its leader is judged safe, and otherwise the server and its children get
 * SIGTERM.
 */
#include "tarnwick/stop/ServerStopper.h"

#include "support/ChildProcess.h"
#include "support/SignalRecord.h"
#include "support/TestListener.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace tarnwick;
using Entries = std::multiset<std::string>;

namespace {

// The server whose "ready PID PORT..." line the process printed, as a scan would list it.
Server listed(ChildProcess& process) {
    // Blocks the race with start-up: the pid comes from the line the script prints once it is
    // ready. It need not be the launched process, since with --leader the server is another
    // process in the group.
    const auto pid = TestListener::ready(process).pid;
    const auto snapshot = ProcessReader::read(pid);
    // A process that is already gone gives a default Server, which is why callers assert a
    // positive pid before they signal anything.
    if (!snapshot) return {};
    return Server::make(*snapshot, ListenerScanner::listeners(pid), "/nonexistent");
}

bool exits(pid_t pid) {
    // Polls every 10 ms for up to 400 rounds, about 4 seconds, because a signal returns before its
    // target has ended.
    for (int i = 0; i < 400; ++i) {
        if (!ProcessReader::isAlive(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::string> listen(const SignalRecord& record, std::vector<std::string> extra = {}) {
    // Port 0 lets the kernel pick a free port, so tests running side by side do not collide.
    extra.insert(extra.begin(), {"--listen", "127.0.0.1:0"});
    return TestListener::arguments(record, extra);
}

} // namespace

TEST(ServerStopperRules, SafeLeaders) {
    const struct {
        const char* path;
        const char* name;
        bool safe;
    } cases[] = {
        {"/usr/bin/node", "node", true},
        {"/usr/lib/postgresql/15/bin/postgres", "postgres", true},
        {"/usr/bin/zsh", "zsh", false},
        {"/usr/bin/node", "-zsh", false}, // a login shell's name
        {"", "tmux", false},              // no path: the name decides
        {"/usr/bin/screen", "SCREEN", false},
        {"/usr/bin/Bash", "Bash", true}, // membership is case-sensitive
        {"/usr/sbin/sshd", "sshd", false},
        {"/opt/tool/bin/tool", "tool", false},          // an app of its own under /opt
        {"/usr/lib/systemd/systemd", "systemd", false}, // a user's socket units
        {"/usr/local/bin/systemd", "systemd", false},
        {"/usr/bin/zellij", "zellij", false},
        {"/usr/bin/conmon", "conmon", false}, // a container engine's helper
        {"/usr/lib/slack/slack", "slack", false},
        {"/usr/lib/slack/helper", "helper", false},
    };
    // An editor or other desktop app leading the group makes it an app's group.
    DesktopEntry slack;
    slack.id = "slack";
    slack.path = "/usr/share/applications/slack.desktop";
    slack.name = "Slack";
    slack.program = "slack";
    // Only /usr/lib/slack/slack is registered, yet the helper beside it must be refused too.
    const DesktopIndex apps({{slack, {"/usr/lib/slack/slack"}}});
    for (const auto& c : cases) {
        ProcessSnapshot leader;
        leader.executablePath = c.path;
        leader.name = c.name;
        EXPECT_EQ(ServerStopper::isSafeLeader(leader, AppContext{.index = &apps}), c.safe)
            << c.path << " " << c.name;
    }
    // Runs over the stopper's own list, so a shell added there is covered without a new case
    // above.
    for (const auto shell : ServerStopper::shells()) {
        ProcessSnapshot leader;
        leader.executablePath = "/usr/bin/" + std::string(shell);
        leader.name = shell;
        EXPECT_FALSE(ServerStopper::isSafeLeader(leader, AppContext{.index = &apps})) << shell;
    }
}

TEST(ServerStopperRules, NothingIsSentForAppsSystemOrLowGroups) {
    // The record carries this test's own pid, so a signal sent by mistake would hit the test run
    // itself.
    Server app;
    app.pid = ::getpid();
    app.kind = ServerKind::app("Tool", "/opt/tool", true);
    EXPECT_FALSE(ServerStopper::stop(app, {app}));
    EXPECT_FALSE(ServerStopper::forceStop(app));
    app.kind = ServerKind::system();
    EXPECT_FALSE(ServerStopper::stop(app, {app}));

    Server low;
    low.kind = ServerKind::server();
    // As kill targets, group 0 means the caller's own group and -1 means every process it may
    // signal, so 0 and 1 must never get through. The third value is the group this test runs in.
    for (const pid_t group : {0, 1, ::getpgrp()}) {
        low.groupID = group;
        EXPECT_FALSE(ServerStopper::interruptibleGroup(low, {})) << group;
    }
    low.pid = 0; // never kill(0) or kill(-1)
    EXPECT_FALSE(ServerStopper::stop(low, {}));
    low.pid = -1;
    EXPECT_FALSE(ServerStopper::forceStop(low));
}

TEST(ServerStopperLive, SafeLeaderGetsCtrlCForTheWholeGroup) {
    SignalRecord record;
    ChildProcess launcher(listen(record, {"--leader", "--children", "1"}),
                          ChildProcess::Options::leadingGroup());
    const auto server = listed(launcher);
    ASSERT_GT(server.pid, 0);
    EXPECT_EQ(ServerStopper::interruptibleGroup(server, {server}), launcher.pid());
    EXPECT_TRUE(ServerStopper::stop(server, {server}));
    // A multiset, because the three processes write their entries in no fixed order.
    EXPECT_EQ(record.entries(3), (Entries{"child SIGINT", "leader SIGINT", "server SIGINT"}));
    EXPECT_TRUE(exits(server.pid));
}

TEST(ServerStopperLive, ShellLeaderIsLeftAloneAndTheTreeGetsTerm) {
    SignalRecord record;
    // The shell's traps write to the same record as the listener, so a signal that reached the
    // shell would show up as an extra entry. The final sleep keeps the shell running a little
    // after the server has ended.
    const auto script = "trap 'echo shell $$ SIGTERM >> " + record.path() +
                        "' TERM; trap 'echo shell $$ SIGINT >> " + record.path() +
                        "' INT; python3 " + TARNWICK_LISTENER_SCRIPT + " " + record.path() +
                        " --listen 127.0.0.1:0 --children 1 & wait; sleep 0.3";
    ChildProcess shell({"bash", "-c", script}, ChildProcess::Options::leadingGroup());
    const auto server = listed(shell);
    ASSERT_GT(server.pid, 0);
    // A script's background job stays in the shell's group, which sets up the case: a shared group
    // whose leader is a shell.
    EXPECT_EQ(server.groupID, shell.pid());
    EXPECT_FALSE(ServerStopper::interruptibleGroup(server, {server}));
    EXPECT_TRUE(ServerStopper::stop(server, {server}));
    EXPECT_EQ(record.entries(2), (Entries{"child SIGTERM", "server SIGTERM"}));
    EXPECT_EQ(shell.wait(), 0); // the shell ran on to its end on its own
}

TEST(ServerStopperLive, TwoServersInOneGroupStopOneByOne) {
    SignalRecord first, second;
    ChildProcess a(listen(first), ChildProcess::Options::leadingGroup());
    // The first server is awaited before the second starts, because a process can only join a
    // group that exists.
    const auto serverA = listed(a);
    ChildProcess b(listen(second, {"--children", "1"}), ChildProcess::Options::inGroup(a.pid()));
    const auto serverB = listed(b);
    ASSERT_GT(serverA.pid, 0);
    ASSERT_GT(serverB.pid, 0);
    ASSERT_EQ(serverB.groupID, serverA.groupID);

    // Ctrl+C for the shared group would stop the first server as well, so the stopper must fall
    // back to signalling the second one's tree.
    EXPECT_FALSE(ServerStopper::interruptibleGroup(serverB, {serverA, serverB}));
    EXPECT_TRUE(ServerStopper::stop(serverB, {serverA, serverB}));
    EXPECT_EQ(second.entries(2), (Entries{"child SIGTERM", "server SIGTERM"}));
    EXPECT_TRUE(first.entries(0).empty());
    EXPECT_TRUE(ProcessReader::isAlive(serverA.pid));
}

TEST(ServerStopperLive, ForceStopKillsWhatIgnoresTerm) {
    SignalRecord record;
    ChildProcess stubborn(listen(record, {"--ignore", "--children", "1"}),
                          ChildProcess::Options::leadingGroup());
    const auto server = listed(stubborn);
    ASSERT_GT(server.pid, 0);
    // Read before any signal: once the server dies, its child gets another parent and could no
    // longer be found from the server's pid.
    const auto tree = ProcessReader::tree(server.pid);
    ASSERT_EQ(tree.size(), 2u);

    // The whole group is interruptible (a python leader), yet it shrugs Ctrl+C off.
    EXPECT_TRUE(ServerStopper::stop(server, {server}));
    EXPECT_EQ(record.entries(2), (Entries{"child SIGINT", "server SIGINT"}));
    // A true result from stop means that the signal was sent, not that the server ended.
    EXPECT_TRUE(ProcessReader::isAlive(server.pid));

    EXPECT_TRUE(ServerStopper::forceStop(server));
    EXPECT_TRUE(exits(tree.front()));
    EXPECT_TRUE(exits(server.pid));
}

TEST(ServerStopperLive, StaleRecordSignalsNothing) {
    SignalRecord record;
    ChildProcess running(listen(record), ChildProcess::Options::leadingGroup());
    // Not const, because the start date is changed below to make the record stale.
    auto stale = listed(running);
    ASSERT_GT(stale.pid, 0);
    ASSERT_TRUE(stale.startDate);
    // The same pid, but the listed process started at another time: the pid was reused.
    stale.startDate = *stale.startDate - std::chrono::duration<double>(100);
    // The pid alone is not enough to identify a process. A start date 100 seconds off must stop
    // both calls, although the pid is alive.
    EXPECT_FALSE(ServerStopper::stop(stale, {stale}));
    EXPECT_FALSE(ServerStopper::forceStop(stale));
    EXPECT_TRUE(record.entries(0).empty());
    EXPECT_TRUE(ProcessReader::isAlive(stale.pid));
}

TEST(ServerStopperLive, LeaderOutsideTheServersAncestryGetsNoGroupSignal) {
    // An unrelated program leads the group the server joined: Ctrl+C for the group would reach it.
    SignalRecord leaderRecord, serverRecord;
    // Started without --listen and with its own record, so it is a bystander and not a second
    // server.
    ChildProcess unrelated(TestListener::arguments(leaderRecord, {}),
                           ChildProcess::Options::leadingGroup());
    ASSERT_GT(TestListener::ready(unrelated).pid, 0);
    ChildProcess joined(listen(serverRecord, {"--children", "1"}),
                        ChildProcess::Options::inGroup(unrelated.pid()));
    const auto server = listed(joined);
    ASSERT_GT(server.pid, 0);
    // Confirms the setup: the group is shared, but its leader is a sibling of the server and not
    // its parent.
    ASSERT_EQ(server.groupID, unrelated.pid());

    EXPECT_FALSE(ServerStopper::interruptibleGroup(server, {server}));
    EXPECT_TRUE(ServerStopper::stop(server, {server}));
    EXPECT_EQ(serverRecord.entries(2), (Entries{"child SIGTERM", "server SIGTERM"}));
    EXPECT_TRUE(leaderRecord.entries(0).empty());
    EXPECT_TRUE(ProcessReader::isAlive(unrelated.pid()));
}

TEST(ServerStopperLive, GroupSignalOnlyWhileTheLeaderIsTheOneThatWasRead) {
    SignalRecord record;
    ChildProcess leader(listen(record, {"--leader"}), ChildProcess::Options::leadingGroup());
    const auto server = listed(leader);
    ASSERT_GT(server.pid, 0);
    const auto snapshot = ProcessReader::read(leader.pid());
    ASSERT_TRUE(snapshot && snapshot->startDate);

    // The refused calls come first, since the accepted one at the end stops the group they need
    // alive.
    auto replaced = *snapshot; // the leader's pid now names a process started at another time
    replaced.startDate = *snapshot->startDate - std::chrono::duration<double>(100);
    EXPECT_FALSE(ServerStopper::signalGroup(replaced, SIGINT));
    const auto member = ProcessReader::read(server.pid); // leads no group
    ASSERT_TRUE(member);
    EXPECT_FALSE(ServerStopper::signalGroup(*member, SIGINT));
    // Checked before the real signal, so the entries that follow can only come from the accepted
    // call.
    EXPECT_TRUE(record.entries(0).empty());

    EXPECT_TRUE(ServerStopper::signalGroup(*snapshot, SIGINT));
    EXPECT_EQ(record.entries(2), (Entries{"leader SIGINT", "server SIGINT"}));
}

TEST(ServerStopperLive, NeverSignalsItsOwnProcessOrAncestors) {
    EXPECT_TRUE(ServerStopper::isSelfOrAncestor(::getpid()));
    EXPECT_TRUE(ServerStopper::isSelfOrAncestor(::getppid()));
    SignalRecord record;
    ChildProcess child(listen(record));
    const auto server = listed(child);
    ASSERT_GT(server.pid, 0);
    EXPECT_FALSE(ServerStopper::isSelfOrAncestor(server.pid));

    // This very process, listed as a server: nothing is sent (a signal would only be ignored).
    const auto own = ProcessReader::read(::getpid());
    ASSERT_TRUE(own);
    // Everything but the pid, group and start date comes from a live, stoppable server. The
    // identity also matches this process, so a refusal cannot be put down to a stale record.
    Server self = server;
    self.pid = own->pid;
    self.groupID = own->groupID;
    self.startDate = own->startDate;
    // Dispositions hold for the whole process, so both are saved and put back for the tests that
    // run after this one.
    const auto previousTerm = std::signal(SIGTERM, SIG_IGN);
    const auto previousKill = std::signal(SIGINT, SIG_IGN);
    EXPECT_FALSE(ServerStopper::stop(self, {self}));
    EXPECT_FALSE(ServerStopper::forceStop(self));
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGINT, previousKill);
}
