#include "model/PortStore.h"

#include "app/support/FakeStoreServices.h"
#include "support/ChildProcess.h"
#include "support/SignalRecord.h"
#include "support/TemporaryDirectory.h"
#include "support/TestListener.h"
#include "support/TestRecords.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ProcessReader.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>
#include <unistd.h>

using namespace tarnwick;

class PortStoreTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;
    std::unique_ptr<Preferences> prefs;
    FakeStoreServices fakes;

    std::unique_ptr<PortStore> liveStore() {
        return std::make_unique<PortStore>(*prefs, std::nullopt, fakes.services());
    }
    void settle(PortStore& store) { QTRY_VERIFY_WITH_TIMEOUT(!store.isScanning(), 5000); }

private slots:
    void init() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-store");
        prefs = std::make_unique<Preferences>(
            std::make_shared<DefaultsStore>(directory->path() + "/defaults.json"));
        fakes.reset();
        fakes.alive = true;
    }
    void cleanup() {
        fakes.release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        prefs.reset();
        directory.reset();
    }

    void aScanThatNeverEndsIsLeftBehind() {
        fakes.scanLimit = std::chrono::milliseconds(300);
        fakes.list = {testServer(1, {3000})};
        fakes.holdScans = true; // stuck, as in a call into a stopped file system
        auto store = liveStore();
        store->refresh();
        QTRY_VERIFY(store->abandonedScans() >= 1);
        QTRY_VERIFY(fakes.scanCount() >= 2); // the next one runs on a fresh worker
        QVERIFY(store->isScanning());
        store->refresh(); // still one scan at a time
        QVERIFY(fakes.scanCount() <= static_cast<std::size_t>(store->abandonedScans()) + 1);

        // Past a few stuck workers the store waits for the last one instead of making more.
        QTest::qWait(8 * 300);
        QCOMPARE(fakes.scanCount(), static_cast<std::size_t>(PortStore::maximumStuckScans) + 1);

        fakes.release(); // the stuck ones end late; only the awaited result is applied
        settle(*store);
        QCOMPARE(store->servers().get(), fakes.list);
        fakes.scanLimit = std::chrono::milliseconds(10000);
    }

    void panelOpeningAndClosingDrivesScansAndTimer() {
        auto store = liveStore();
        QCOMPARE(store->timerInterval(), 0);
        fakes.holdScans = true;
        store->refresh();
        store->scheduleTimer();
        QCOMPARE(store->timerInterval(), PortStore::closedInterval);
        QTRY_COMPARE(fakes.scanCount(), 1u);
        QCOMPARE(fakes.scans[0], false);   // the first scan never asks the engines
        QVERIFY(fakes.scanNiceness >= 10); // off the main thread, at a low priority

        store->setPanelOpen(true); // a scan is in flight: no second one, but a faster timer
        QCOMPARE(store->timerInterval(), PortStore::openInterval);
        store->refresh();
        QTest::qWait(50);
        QCOMPARE(fakes.scanCount(), 1u);
        fakes.release();
        settle(*store);

        store->refresh(); // the next tick asks the engines while the panel is open
        settle(*store);
        QCOMPARE(fakes.scans.back(), true);

        store->setPanelOpen(false);
        QCOMPARE(store->timerInterval(), PortStore::closedInterval);
        QTest::qWait(50);
        QCOMPARE(fakes.scanCount(), 2u); // closing starts no scan
        store->setPanelOpen(false);
        QCOMPARE(fakes.scanCount(), 2u);

        store->setPanelOpen(true); // opening when idle scans at once, with containers
        QTRY_COMPARE(fakes.scanCount(), 3u);
        QCOMPARE(fakes.scans.back(), true);
        settle(*store);
    }

    void containersSurviveClosedPanelScansByPid() {
        auto store = liveStore();
        auto withContainer = testServer(10, {8080});
        withContainer.containers = {testContainer("c1", {8080})};
        fakes.list = {withContainer, testServer(11, {9000})};
        store->setPanelOpen(true);
        settle(*store);
        store->setPanelOpen(false);

        fakes.list = {testServer(10, {8080}), testServer(11, {9000}), testServer(12, {7000})};
        store->refresh();
        settle(*store);
        const auto& servers = store->servers().get();
        QCOMPARE(servers.size(), 3u);
        QCOMPARE(servers[0].containers.size(), 1u); // pid 10 keeps its container
        QVERIFY(servers[1].containers.empty());
        QVERIFY(servers[2].containers.empty());

        fakes.list = {testServer(13, {8080})}; // a new process on the same port shows none
        store->refresh();
        settle(*store);
        QVERIFY(store->servers()->at(0).containers.empty());
    }

    void engineRowsWithoutProcessesStayUntilTheEnginesAreAskedAgain() {
        // A rootful engine's row comes only from asking the engine: root holds its ports.
        auto engine = testServer(50, {5432}, ServerKind::app("Docker", "/run/docker.sock", true));
        auto container = testContainer("d1", {5432});
        container.socket = "/run/docker.sock";
        engine.containers = {container};
        auto helper = testServer(60, {8080}, ServerKind::app("Podman", "/usr/bin/conmon", true));
        helper.containers = {testContainer("p1", {8080})};
        const auto own = testServer(10, {3000});
        const auto closedScan = std::vector<Server>{own, testServer(60, {8080}, helper.kind)};
        auto store = liveStore();
        const auto openAndClose = [&] {
            store->setPanelOpen(true);
            settle(*store);
            store->setPanelOpen(false);
        };

        fakes.list = {own, engine, helper};
        openAndClose();
        fakes.list = closedScan;
        store->refresh();
        settle(*store);
        QCOMPARE(store->servers().get(), (std::vector<Server>{own, engine, helper}));
        store->stop(engine); // an engine is never signalled
        QVERIFY(fakes.stopped.empty());

        // Its daemon is gone, its socket still there: a restart, or a socket-activated daemon
        // that exited when idle, keeps the row. A helper now leading the Podman row keeps its
        // containers.
        fakes.alive = false;
        fakes.sockets = {"/run/docker.sock"};
        fakes.list = {own, testServer(61, {8080}, helper.kind)};
        store->refresh();
        settle(*store);
        QCOMPARE(store->servers()->size(), 3u);
        QCOMPARE(store->servers()->at(1), engine);
        QCOMPARE(store->servers()->at(2).pid, 61);
        QCOMPARE(store->servers()->at(2).containers, helper.containers);

        fakes.sockets.clear(); // and then the socket
        fakes.list = closedScan;
        store->refresh();
        settle(*store);
        QCOMPARE(store->servers()->size(), 2u);
        store->refresh(); // nothing to ask while no socket is there
        settle(*store);
        QCOMPARE(fakes.scans.back(), false);

        // A new daemon makes the socket again: the next refresh asks the engines, once, with
        // the panel closed, and the row returns with the new daemon.
        auto replaced = engine;
        replaced.pid = 51;
        fakes.sockets = {"/run/docker.sock"};
        fakes.list = {own, replaced, helper};
        store->refresh();
        settle(*store);
        QCOMPARE(fakes.scans.back(), true);
        QCOMPARE(store->servers().get(), (std::vector<Server>{own, replaced, helper}));
        fakes.list = closedScan;
        store->refresh();
        settle(*store);
        QCOMPARE(fakes.scans.back(), false);
        QCOMPARE(store->servers()->size(), 3u);

        fakes.alive = true;
        fakes.list = {own, engine, helper};
        openAndClose();
        fakes.list = {own, helper}; // asked again, the engine has no such containers any more
        store->setPanelOpen(true);
        settle(*store);
        QCOMPARE(store->servers().get(), (std::vector<Server>{own, helper}));
    }

    void unchangedListIsNotReassignedButStopStateIsPruned() {
        auto store = liveStore();
        fakes.list = {testServer(10, {3000}), testServer(11, {4000})};
        fakes.address = "10.0.0.5";
        store->refresh();
        settle(*store);
        QCOMPARE(store->networkAddress().get(), std::optional<std::string>("10.0.0.5"));

        int serverAssignments = 0, changes = 0;
        store->servers().subscribe(this, [&](const auto&) { ++serverAssignments; });
        connect(store.get(), &ObservableObject::changed, this, [&] { ++changes; });
        store->stop(store->servers()->at(0));
        store->stop(store->servers()->at(1));
        QCOMPARE(fakes.stopped, (std::vector<pid_t>{10, 11}));
        serverAssignments = 0;

        fakes.list = {testServer(10, {3000})}; // 11 is gone
        store->refresh();
        settle(*store);
        QCOMPARE(serverAssignments, 1);
        QVERIFY(store->stopping()->contains(10));
        QVERIFY(!store->stopping()->contains(11));

        QCoreApplication::processEvents();
        changes = 0;
        store->refresh(); // the same list again
        settle(*store);
        QCoreApplication::processEvents();
        QCOMPARE(serverAssignments, 1);
        QVERIFY(changes >= 1); // stopping and stubborn are assigned on every apply
    }

    void visibleFollowsPreferencesAtOnce() {
        const std::vector<Server> preview{
            testServer(1, {3000}), testServer(2, {52000}),
            testServer(3, {7000}, ServerKind::app("Editor", "/opt/Editor.app", false)),
            testServer(4, {5432}, ServerKind::database())};
        PortStore store(*prefs, preview, fakes.services());
        QCOMPARE(store.visible().size(), 2u);
        QSignalSpy spy(&store, &ObservableObject::changed);
        prefs->setShowAllApps(true);
        QCOMPARE(store.visible().size(), 4u);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
        prefs->setHidden(3000, true);
        QCOMPARE(store.visible().size(), 3u);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 2);
        prefs->setTitleHidden("s4", true);
        QCOMPARE(store.visible().size(), 2u);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 3);
        prefs->toggleExpanded("1"); // not part of the visible list
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 3);

        // A preview never scans and has the sample address.
        store.refresh();
        store.scheduleTimer();
        store.setPanelOpen(true);
        QTest::qWait(20);
        QCOMPARE(fakes.scanCount(), 0u);
        QCOMPARE(store.timerInterval(), 0);
        QCOMPARE(store.networkAddress().get(),
                 std::optional<std::string>(PortStore::previewAddress));
    }

    void stopIsFollowedToStubbornThenForceStopped() {
        auto store = liveStore();
        fakes.list = {testServer(10, {3000}),
                      testServer(20, {3001}, ServerKind::app("Editor", "/opt/Editor.app", true))};
        store->refresh();
        settle(*store);
        const auto target = store->servers()->at(0);
        store->stop(store->servers()->at(1)); // an app: nothing at all
        QVERIFY(fakes.stopped.empty());
        QVERIFY(store->stopping()->empty());

        QElapsedTimer clock;
        clock.start();
        store->stop(target);
        store->stop(target); // already being followed
        QCOMPARE(fakes.stopped, std::vector<pid_t>{10});
        QVERIFY(store->isStopping(target));
        // Still listening at 3.0 s: SIGTERM, then the looks again; stubborn only after those.
        QTRY_VERIFY_WITH_TIMEOUT(fakes.terminated == std::vector<pid_t>{10}, 5000);
        QVERIFY(clock.elapsed() >= 2900);
        QVERIFY(store->isStopping(target));
        QTRY_VERIFY_WITH_TIMEOUT(store->stubborn()->contains(10), 5000);
        QVERIFY(clock.elapsed() >= 5900);
        QCOMPARE(fakes.terminated.size(), 1u);
        QVERIFY(!store->isStopping(target));
        QVERIFY(fakes.scanCount() >= 6u); // rescans at 0.4, 1.2 and 3.0 s, twice
        store->stop(target);
        QCOMPARE(fakes.stopped.size(), 1u);

        settle(*store);
        const auto before = fakes.scanCount();
        store->forceStop(target);
        QCOMPARE(fakes.killed, std::vector<pid_t>{10});
        QVERIFY(!store->stubborn()->contains(10));
        QVERIFY(store->isStopping(target));
        QTRY_VERIFY_WITH_TIMEOUT(fakes.scanCount() > before, 1000);
    }

    void neverStopsItsOwnProcessOrAncestors() {
        auto store = liveStore();
        fakes.list = {testServer(10, {3000}), testServer(11, {3001})};
        fakes.ownLine = 10; // say, the editor whose terminal runs the tray app
        store->refresh();
        settle(*store);
        store->stop(store->servers()->at(0));
        store->forceStop(store->servers()->at(0));
        QVERIFY(fakes.stopped.empty());
        QVERIFY(fakes.killed.empty());
        QVERIFY(store->stopping()->empty());
        QVERIFY(!store->isStopping(store->servers()->at(0)));
        store->stop(store->servers()->at(1));
        QCOMPARE(fakes.stopped, std::vector<pid_t>{11});
    }

    void serverNoLongerListedIsNotMarkedStubborn() {
        auto store = liveStore();
        fakes.list = {testServer(10, {3000})};
        store->refresh();
        settle(*store);
        bool everStubborn = false; // a later scan would prune it again, so watch every value
        store->stubborn().subscribe(this,
                                    [&](const auto& pids) { everStubborn |= pids.contains(10); });
        QElapsedTimer clock;
        clock.start();
        store->stop(store->servers()->at(0));
        fakes.list = {}; // it closed its socket but lives on: only the listing tells it is done
        fakes.alive = true;
        QTRY_VERIFY_WITH_TIMEOUT(store->servers()->empty(), 2000);
        QVERIFY(store->stopping()->empty());
        QTest::qWait(static_cast<int>(3300 - clock.elapsed()));
        QVERIFY(!everStubborn);
        QVERIFY(store->stubborn()->empty());
    }

    void containerActionsOneAtATime() {
        auto store = liveStore();
        const auto c = testContainer("abc", {8080});
        fakes.holdEngine = true;
        store->stop(c);
        QVERIFY(store->busyContainers()->contains("abc"));
        store->restart(c); // ignored while the stop is in flight
        QTRY_COMPARE(fakes.engineCalls.size(), 1u);
        fakes.release();
        QTRY_VERIFY(store->busyContainers()->empty());
        QCOMPARE(fakes.engineCalls, std::vector<std::string>{"stop abc"});
        QTRY_VERIFY(fakes.scanCount() >= 1u); // the store rescans once the engine answered
        settle(*store);
        store->restart(c);
        QTRY_COMPARE(fakes.engineCalls.size(), 2u);
        QTRY_VERIFY(store->busyContainers()->empty());
    }

    void openCopyRevealAndNetworkAddresses() {
        auto web = testServer(10, {3000, 3001});
        auto db = testServer(11, {5432}, ServerKind::database());
        db.isReachableFromNetwork = true;
        web.projectPath = "/home/u/shop";
        auto app = testServer(12, {7000}, ServerKind::app("Editor", "/opt/Editor.app", true));
        app.projectPath = "/opt/Editor.app";
        PortStore store(*prefs, std::vector<Server>{web, db, app}, fakes.services());

        store.open(db);
        QVERIFY(fakes.opened.empty());
        QCOMPARE(fakes.copied, std::vector<QString>{"localhost:5432"});
        store.open(web, 3001);
        QCOMPARE(fakes.opened.back(), QString("http://localhost:3001"));
        store.copyAddress(web);
        QCOMPARE(fakes.copied.back(), QString("http://localhost:3000"));
        store.open(testContainer("c", {8081}));
        QCOMPARE(fakes.opened.back(), QString("http://localhost:8081"));
        store.copyAddress(testContainer("c", {8081, 9000}), 9000);
        QCOMPARE(fakes.copied.back(), QString("http://localhost:9000"));

        store.showInFiles(web);
        store.showInFiles(app);
        store.showInFiles(testServer(13, {1}));
        QCOMPARE(fakes.folders, std::vector<QString>{"/home/u/shop"});
        QCOMPARE(fakes.revealed, std::vector<QString>{"/opt/Editor.app"});

        QCOMPARE(store.networkURL(web), std::nullopt); // loopback only
        QCOMPARE(store.networkURL(db), std::optional<std::string>("192.168.1.24:5432"));
        auto reachable = web;
        reachable.isReachableFromNetwork = true;
        QCOMPARE(store.networkURL(reachable, 3001),
                 std::optional<std::string>("http://192.168.1.24:3001"));
        QCOMPARE(store.networkURL(testContainer("c", {8081}), reachable),
                 std::optional<std::string>("http://192.168.1.24:8081"));
        QCOMPARE(store.networkURL(testContainer("c", {8081}), web), std::nullopt);

        auto live = liveStore(); // no LAN address at all
        QCOMPARE(live->networkURL(reachable), std::nullopt);
    }

    void changeNoticeComesOncePerTurnWithTheValuesInPlace() {
        auto store = liveStore();
        fakes.list = {testServer(10, {3000})};
        store->refresh();
        settle(*store);
        QCoreApplication::processEvents();

        // What stood at each notice: the list, the address (assigned after it), what is visible.
        using Seen = std::tuple<std::size_t, std::optional<std::string>, std::size_t>;
        std::vector<Seen> seen;
        connect(store.get(), &PortStore::changed, this, [&] {
            seen.emplace_back(store->servers()->size(), store->networkAddress().get(),
                              store->visible().size());
        });
        fakes.list = {testServer(10, {3000}), testServer(11, {4000})};
        fakes.address = "10.0.0.9";
        store->refresh(); // one apply assigns servers, the address, stopping and stubborn
        QTRY_COMPARE(seen.size(), 1u);
        QCoreApplication::processEvents();
        QCOMPARE(seen, (std::vector<Seen>{{2, "10.0.0.9", 2}}));

        prefs->setHidden(4000, true); // preferences that change the visible list
        prefs->setHidden(3000, true);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 2u);
        QCOMPARE(seen.back(), (Seen{2, "10.0.0.9", 0}));
    }

    void copiesTextAndTellsTimeThroughItsServices() {
        auto store = liveStore();
        store->copyText("4242");
        QCOMPARE(fakes.copied, std::vector<QString>{"4242"});
        QCOMPARE(store->now(), timestampFromSeconds(1'800'000'000));
    }

    void realServerAppearsAndIsStopped() {
        PortStore store(*prefs);
        SignalRecord record;
        ChildProcess listener(TestListener::arguments(record, {"--listen", "127.0.0.1:0"}),
                              ChildProcess::Options::leadingGroup());
        const auto pid = TestListener::ready(listener).pid;
        QVERIFY(pid > 0);

        const auto find = [&]() -> std::optional<Server> {
            for (const auto& s : store.servers().get())
                if (s.pid == pid) return s;
            return std::nullopt;
        };
        store.scheduleTimer();
        store.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(find().has_value(), 10000);
        store.stop(*find());
        QVERIFY(store.isStopping(*find()));
        QTRY_VERIFY_WITH_TIMEOUT(!find().has_value(), 5000);
        QVERIFY(store.stopping()->empty());
        QVERIFY(!ProcessReader::isAlive(pid));
    }

    // Remote machines are asked while the panel is open, each on its own worker: a host that
    // hangs holds neither the local list nor the other hosts, and says it is unreachable once
    // past the limit, its last list kept.
    void remoteListsFollowTheSettingsAndNeverHoldTheLocalList() {
        fakes.remoteLimit = std::chrono::milliseconds(300);
        fakes.setHost("devbox", std::vector<Server>{testServer(40, {3000})});
        fakes.setHost("vm", std::vector<Server>{testServer(41, {8000})});
        prefs->addRemoteHost("devbox");
        prefs->addRemoteHost("vm");
        prefs->addRemoteHost("off");
        prefs->setRemoteHostOn("off", false);
        auto store = liveStore();
        QCOMPARE(store->remoteListings()->size(), 2u); // switched off: not listed
        QCOMPARE(store->remoteListings()->at(0).host, std::string("devbox"));
        QVERIFY(!store->remoteListings()->at(0).listedAt); // not asked yet
        store->refresh();
        settle(*store);
        QVERIFY(fakes.remoteCallsNow().empty()); // the panel is closed

        store->setPanelOpen(true);
        QTRY_VERIFY(store->remoteListings()->at(1).listedAt.has_value());
        QCOMPARE(store->remoteListings()->at(0).servers,
                 std::vector<Server>{testServer(40, {3000})});
        QVERIFY(store->remoteListings()->at(0).isCurrent());
        settle(*store);

        // devbox hangs, then goes down: the local list and vm go on meanwhile.
        fakes.holdRemote = true;
        fakes.setHost("devbox", std::nullopt);
        fakes.list = {testServer(10, {5173})};
        store->refreshRemote();
        store->refresh();
        settle(*store);
        QCOMPARE(store->servers().get(), fakes.list);
        QTRY_COMPARE(store->remoteListings()->at(0).state, RemoteListing::State::Unreachable);
        QCOMPARE(store->remoteListings()->at(0).servers,
                 std::vector<Server>{testServer(40, {3000})});
        const auto asked = fakes.remoteCallCount("list devbox");
        store->refreshRemote(); // still waiting for devbox: not asked twice
        QCOMPARE(fakes.remoteCallCount("list devbox"), asked);
        fakes.release();
        QTRY_COMPARE(store->remoteListings()->at(0).problem,
                     std::string("ssh: connect to host devbox: Connection refused"));
        QCOMPARE(store->remoteListings()->at(0).servers,
                 std::vector<Server>{testServer(40, {3000})});

        // Removed: its listing and its shared connection go; closed, nothing is asked.
        prefs->removeRemoteHost("devbox");
        QCOMPARE(store->remoteListings()->size(), 1u);
        QTRY_COMPARE(fakes.remoteCallCount("disconnect devbox"), 1u);
        store->setPanelOpen(false);
        QTest::qWait(50);
        const auto calls = fakes.remoteCallsNow().size();
        store->refresh();
        settle(*store);
        QTest::qWait(50);
        QCOMPARE(fakes.remoteCallsNow().size(), calls);
    }

    void remoteOpenForwardsOnceAndForwardsEndWithTheServer() {
        auto db = testServer(42, {5432}, ServerKind::database());
        fakes.setHost("devbox", std::vector<Server>{testServer(40, {3000, 3001}), db});
        prefs->addRemoteHost("devbox");
        auto store = liveStore();
        store->setPanelOpen(true);
        QTRY_VERIFY(store->remoteListings()->at(0).listedAt.has_value());
        const RemoteServer web{"devbox", testServer(40, {3000, 3001})};

        store->open(web);
        QTRY_COMPARE(fakes.opened.size(), 1u);
        QCOMPARE(fakes.opened.back(), QString("http://localhost:13000"));
        QCOMPARE(store->forwardedPort("devbox", 3000), std::optional<std::uint16_t>(13000));
        store->copyAddress(web); // the forward in place is reused
        QCOMPARE(fakes.copied.back(), QString("http://localhost:13000"));
        store->open(web, 3001);
        QTRY_COMPARE(fakes.opened.size(), 2u);
        QCOMPARE(fakes.opened.back(), QString("http://localhost:13001"));
        store->open(RemoteServer{"devbox", db}); // a database's address is copied
        QTRY_COMPARE(fakes.copied.back(), QString("localhost:15432"));
        QCOMPARE(fakes.remoteCallCount("forward devbox 3000"), 1u);

        store->stopForwarding(web);
        QCOMPARE(store->forwards()->size(), 1u);
        QTRY_COMPARE(fakes.remoteCallCount("end devbox 3001"), 1u);
        QCOMPARE(fakes.remoteCallCount("end devbox 3000"), 1u);

        // The database goes on the remote: its forward ends at the next listing.
        fakes.setHost("devbox", std::vector<Server>{testServer(40, {3000, 3001})});
        store->refreshRemote();
        QTRY_VERIFY(store->forwards()->empty());
        QTRY_COMPARE(fakes.remoteCallCount("end devbox 5432"), 1u);

        // A forward that fails opens nothing and records no forward, but says why until the
        // next try, which the row shows.
        fakes.forwardError = "port 3000 is not listening there";
        store->open(web);
        QTRY_COMPARE(fakes.remoteCallCount("forward devbox 3000"), 2u);
        QTRY_COMPARE(store->forwardProblem("devbox", 3000),
                     std::optional<std::string>("port 3000 is not listening there"));
        QCOMPARE(fakes.opened.size(), 2u);
        QVERIFY(store->forwards()->empty());
        fakes.forwardError.reset();
        store->open(web);
        QTRY_COMPARE(fakes.opened.size(), 3u);
        QVERIFY(!store->forwardProblem("devbox", 3000));
    }

    void remoteStopRunsThereAndAFailureLeavesItStubborn() {
        fakes.setHost("devbox", std::vector<Server>{testServer(40, {3000})});
        prefs->addRemoteHost("devbox");
        auto store = liveStore();
        store->setPanelOpen(true);
        QTRY_VERIFY(store->remoteListings()->at(0).listedAt.has_value());
        const RemoteServer server{"devbox", testServer(40, {3000})};

        fakes.remoteStopStatus = 1; // the remote tarnwick: still running after its follow-up
        store->stop(server);
        QVERIFY(store->isStopping(server));
        QVERIFY(!store->isStopping(RemoteServer{"vm", server.server})); // by host and pid
        QTRY_VERIFY(store->isStubborn(server));
        QVERIFY(!store->isStopping(server));
        QCOMPARE(fakes.remoteCallCount("stop devbox 3000"), 1u);

        fakes.remoteStopStatus = 0;
        fakes.setHost("devbox", std::vector<Server>{});
        store->forceStop(server);
        QVERIFY(!store->isStubborn(server));
        QTRY_COMPARE(fakes.remoteCallCount("stop --force devbox 3000"), 1u);
        QTRY_VERIFY(store->remoteListings()->at(0).servers.empty()); // listed again at once
        QVERIFY(!store->isStopping(server) && !store->isStubborn(server));
    }
};

QTEST_GUILESS_MAIN(PortStoreTest)
#include "PortStoreTest.moc"
