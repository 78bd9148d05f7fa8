/*
 * Checks that preferences survive a round trip through a JSON file, by changing one Preferences
 * object and then reading either the file itself or a second object built on the same path. Each
 * test has a fresh temporary directory, so an object made before anything is stored starts from
 * the defaults. Writes stay pending until flush, so a test must flush, directly or through
 * stored(), before it opens the file again. The quitting test is the exception: its last write has
 * to be finished by the application's end.
 */
#include "model/Preferences.h"

#include "support/TemporaryDirectory.h"

#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace tarnwick;

class PreferencesTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;
    std::string path() const { return directory->path() + "/defaults.json"; }
    // The file once the writes of prefs are done.
    nlohmann::json stored(Preferences& prefs) const {
        prefs.flush();
        std::ifstream in(path());
        std::stringstream text;
        text << in.rdbuf();
        // The false turns parse exceptions off, so a missing or broken file gives a discarded
        // value here instead of a parse_error.
        return nlohmann::json::parse(text.str(), nullptr, false);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before a following make() loads it.
    void store(const std::string& text) const { std::ofstream(path()) << text; }
    std::unique_ptr<Preferences> make() const {
        // Each call builds its own DefaultsStore, so a second Preferences shares no object with
        // the first and learns of its changes from the file.
        return std::make_unique<Preferences>(std::make_shared<DefaultsStore>(path()));
    }

private slots:
    // QtTest runs init before each test and cleanup after it, failed ones included, so no file is
    // carried over from one test to the next.
    void init() { directory = std::make_unique<TemporaryDirectory>("tarnwick-prefs"); }
    void cleanup() { directory.reset(); }

    void loadsStoredValuesAndDefaults() {
        auto empty = make();
        QCOMPARE(empty->showCount().get(), true);
        QCOMPARE(empty->showAllApps().get(), false);
        QVERIFY(empty->hiddenPorts()->empty());
        QVERIFY(empty->expanded()->empty());

        // Bad entries are dropped one by one: -1 and 70000 lie outside 0 to 65535, and a plain
        // cast would have turned 70000 into port 4464. The string "yes" is no boolean, so
        // showCount falls back to its default, true.
        store(
            R"({"hiddenPorts": [80, -1, 70000, 3000], "showCount": "yes", "expandedRows": ["4242"]})");
        auto loaded = make();
        QCOMPARE(loaded->hiddenPorts().get(), (std::set<std::uint16_t>{80, 3000}));
        QCOMPARE(loaded->showCount().get(), true);
        QCOMPARE(loaded->expanded().get(), (std::set<std::string>{"4242"}));
    }

    void everyAssignmentNotifiesAndWrites() {
        auto prefs = make();
        int changes = 0;
        connect(prefs.get(), &ObservableObject::changed, this, [&] { ++changes; });
        std::vector<bool> seen;
        prefs->showCount().subscribe(this, [&](bool value) {
            QCOMPARE(prefs->showCount().get(), value); // stored before anyone hears of it
            seen.push_back(value);
        });
        QCOMPARE(seen, std::vector<bool>{true}); // the current value, at once

        prefs->setShowCount(true); // unchanged, still notified and written
        prefs->setShowCount(false);
        QCOMPARE(seen, (std::vector<bool>{true, true, false}));
        QVERIFY(stored(*prefs)["showCount"] == false);
        // Subscribers have heard both assignments by now, but changed waits for the event loop,
        // where the two are merged into one signal.
        QCOMPARE(changes, 0);
        QCoreApplication::processEvents();
        QCOMPARE(changes, 1); // one notice for the turn

        prefs->setShowAllApps(true);
        QVERIFY(stored(*prefs)["showAllApps"] == true);
        QCoreApplication::processEvents();
        QCOMPARE(changes, 2);
    }

    void hidingPortsKeepsThemSortedAndRewrites() {
        auto prefs = make();
        std::vector<std::set<std::uint16_t>> seen;
        prefs->hiddenPorts().subscribe(this, [&](const auto& ports) { seen.push_back(ports); });
        prefs->setHidden(8080, true);
        prefs->setHidden(3000, true);
        // Hidden as 8080 then 3000, yet written in ascending order, which is how a std::set is
        // walked.
        QVERIFY(stored(*prefs)["hiddenPorts"] == nlohmann::json({3000, 8080}));
        prefs->setHidden(3000, true); // already hidden: same set, still written and notified
        prefs->setHidden(9999, false);
        // The empty set on subscribing, then one call for each of the four setHidden calls; the
        // repeated 3000 and the 9999 that was not in the set count too.
        QCOMPARE(seen.size(), 5u);
        QCOMPARE(seen.back(), (std::set<std::uint16_t>{3000, 8080}));
        // Both ends of the 16-bit range are ordinary ports here: 0 does not mean unset.
        prefs->setHidden(0, true);
        prefs->setHidden(65535, true);
        prefs->setHidden(8080, false);
        prefs->flush();
        QCOMPARE(make()->hiddenPorts().get(), (std::set<std::uint16_t>{0, 3000, 65535}));
    }

    void hidingTitlesKeepsTheRestOfTheFile() {
        // The number and the empty string are dropped on loading. Preferences has no use for
        // byHand, which must still be there after the rewrite.
        store(R"({"hiddenTitles": ["Chat", 7, ""], "byHand": {"kept": true}})");
        auto prefs = make();
        QCOMPARE(prefs->hiddenTitles().get(), (std::set<std::string>{"Chat"}));
        int seen = 0;
        prefs->hiddenTitles().onAssigned(this, [&] { ++seen; });
        prefs->setTitleHidden("Sync", true);
        prefs->setTitleHidden("", true); // nothing to match: neither kept nor written
        prefs->setTitleHidden("Chat", false);
        // Unlike subscribe, onAssigned makes no call on registration, so 2 stands for Sync added
        // and Chat removed; the empty title assigns nothing.
        QCOMPARE(seen, 2);
        const auto file = stored(*prefs);
        QVERIFY(file["hiddenTitles"] == nlohmann::json({"Sync"}));
        QVERIFY(file["byHand"] == nlohmann::json({{"kept", true}}));
        QCOMPARE(make()->hiddenTitles().get(), (std::set<std::string>{"Sync"}));
    }

    void quittingWritesWhatIsPending() {
        auto prefs = make();
        prefs->setShowCount(true);
        // With a finished write of true in the file, the false read at the end can only come from
        // the write made while the directory was locked.
        prefs->flush();
        // Another writer holds the file's directory a little longer than quitting takes.
        const int dir = ::open(directory->path().c_str(), O_RDONLY | O_DIRECTORY);
        QVERIFY(dir >= 0);
        // A flock belongs to the open file description, so it also holds off another open of the
        // directory within this process. It ends when the thread closes dir.
        QCOMPARE(::flock(dir, LOCK_EX), 0);
        std::thread holder([dir] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::close(dir);
        });
        prefs->setShowCount(false);
        // A quit() before exec() has no effect, so a zero timer delays it until the loop is
        // running.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        // No flush follows: the file holds false only if quitting lets the pending write finish,
        // though the lock outlasts the quit.
        QCoreApplication::exec();
        holder.join();
        std::ifstream in(path());
        std::stringstream text;
        text << in.rdbuf();
        QVERIFY(nlohmann::json::parse(text.str())["showCount"] == false);
    }

    void welcomeIsSeenOnceMarked() {
        auto first = make();
        QVERIFY(!first->hasSeenWelcome());
        first->markWelcomeSeen();
        QVERIFY(first->hasSeenWelcome());
        QVERIFY(stored(*first)["hasSeenWelcome"] == true);
        QVERIFY(make()->hasSeenWelcome());
    }

    void togglingTwiceRestoresAndWritesBothTimes() {
        auto prefs = make();
        prefs->toggleExpanded("123");
        QVERIFY(stored(*prefs)["expandedRows"] == nlohmann::json({"123"}));
        prefs->toggleExpanded("123");
        // Collapsing the last row leaves the key in place with an empty array.
        QVERIFY(stored(*prefs)["expandedRows"] == nlohmann::json::array());
        QVERIFY(prefs->expanded()->empty());
    }

    void remoteHostsLoadOneByOneAndWriteBothKeys() {
        // An option smuggled in as a host, whitespace, a repeat, a non-string, an empty string:
        // each skipped alone; a switched-off name that is not listed is dropped.
        store(R"({"remoteHosts": ["devbox", "-oProxyCommand=touch /tmp/x", 7, "me@build.example",
                                  "devbox", "two words", "", "tab\there"],
                  "remoteHostsOff": ["me@build.example", "ghost", 3]})");
        auto prefs = make();
        QCOMPARE(prefs->remoteHosts().get(),
                 (std::vector<std::string>{"devbox", "me@build.example"}));
        QCOMPARE(prefs->remoteHostsOff().get(), (std::set<std::string>{"me@build.example"}));
        QCOMPARE(prefs->activeRemoteHosts(), std::vector<std::string>{"devbox"});

        // A returned value means the host was refused, an empty optional that it was added.
        QVERIFY(prefs->addRemoteHost("-oProxyCommand=x").has_value());
        QVERIFY(prefs->addRemoteHost("devbox").has_value()); // listed already
        QVERIFY(!prefs->addRemoteHost("vm").has_value());
        prefs->setRemoteHostOn("me@build.example", true);
        prefs->setRemoteHostOn("devbox", false);
        prefs->setRemoteHostOn("unknown", false); // not listed: ignored
        auto file = stored(*prefs);
        QVERIFY(file["remoteHosts"] == nlohmann::json::array({"devbox", "me@build.example", "vm"}));
        QVERIFY(file["remoteHostsOff"] == nlohmann::json::array({"devbox"}));

        prefs->removeRemoteHost("devbox"); // its switch goes with it
        file = stored(*prefs);
        QVERIFY(file["remoteHosts"] == nlohmann::json::array({"me@build.example", "vm"}));
        QVERIFY(file["remoteHostsOff"] == nlohmann::json::array());
        QCOMPARE(make()->activeRemoteHosts(), (std::vector<std::string>{"me@build.example", "vm"}));
    }
};

// The guiless main provides the QCoreApplication whose event loop these tests run, without needing
// a display.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
