/*
 * Tests the file manager reveal over a real D-Bus daemon started for the test, so the desktop's
 * own session bus is not involved. The connection named "caller" makes the requests and "service"
 * owns the file manager's name, both in this process. Calls are delivered while the QTRY macros
 * and qWait run the event loop. What the manager was asked to show and which paths fell back are
 * collected in members that init clears before each test.
 */
#include "model/Desktop.h"

#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>

using namespace tarnwick;

namespace {

// A file manager on the test's own bus: it answers ShowItems, or takes the call and never does.
class FileManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    bool answers = true;
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) {
        shown += uris;
        if (!answers) setDelayedReply(true); // and no reply ever comes
    }
};

} // namespace

class DesktopTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;
    std::unique_ptr<ChildProcess> daemon;
    QString address;
    FileManager manager;
    QStringList fallbacks;

    // Binds the caller's connection and a timeout in milliseconds; paths passed to the fallback
    // are recorded instead of being opened. The connection is looked up by name, so initTestCase
    // must have made it.
    std::function<void(const QString&)> reveal(int timeout) {
        return Desktop::fileManagerReveal(QDBusConnection("caller"), timeout,
                                          [this](const QString& path) { fallbacks << path; });
    }

private slots:
    void initTestCase() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-bus");
        daemon = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1",
                                     "--address=unix:path=" + directory->path() + "/bus"});
        // The daemon prints its address on standard output, so reading that line also waits until
        // it has started. No line gives an empty address, which the next check rejects.
        address = QString::fromStdString(daemon->readLine().value_or(""));
        QVERIFY2(address.startsWith("unix:"), "dbus-daemon did not start");
        QVERIFY(QDBusConnection::connectToBus(address, "caller").isConnected());
        auto service = QDBusConnection::connectToBus(address, "service");
        // The object is registered before the name, so whoever finds the name also finds something
        // to answer.
        QVERIFY(service.registerObject("/org/freedesktop/FileManager1", &manager,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.FileManager1"));
    }
    void cleanupTestCase() {
        // Both connections close before the daemon they depend on is ended.
        QDBusConnection::disconnectFromBus("caller");
        QDBusConnection::disconnectFromBus("service");
        daemon.reset();
    }
    void init() {
        manager.answers = true;
        manager.shown.clear();
        fallbacks.clear();
    }

    void anAnsweringFileManagerShowsTheItem() {
        reveal(2000)("/home/u/Tool.app");
        QTRY_COMPARE(manager.shown, QStringList{"file:///home/u/Tool.app"});
        // Leaves time for a fallback that should not come; checking at once would prove little.
        QTest::qWait(100);
        QVERIFY(fallbacks.isEmpty());
    }

    void aSilentFileManagerNeverHoldsTheCaller() {
        manager.answers = false;
        QElapsedTimer clock;
        clock.start();
        reveal(500)("/home/u/Tool.app");
        QVERIFY(clock.elapsed() < 100); // the click returns at once
        QVERIFY(fallbacks.isEmpty());
        // The wait is far longer than the 500 ms timeout, so a slow machine does not fail the
        // test.
        QTRY_COMPARE_WITH_TIMEOUT(fallbacks, QStringList{"/home/u/Tool.app"}, 5000);
        QVERIFY(clock.elapsed() >= 400); // after the timeout, not before
        // The call did reach the manager, so the fallback came from the missing reply and not from
        // a missing service.
        QCOMPARE(manager.shown.size(), 1);
    }

    void withoutAFileManagerTheFallbackRuns() {
        auto service = QDBusConnection("service");
        QVERIFY(service.unregisterService("org.freedesktop.FileManager1"));
        reveal(2000)("/opt/Editor.app");
        QTRY_COMPARE(fallbacks, QStringList{"/opt/Editor.app"});
        // The name is shared by the whole test class, so it is put back for the others.
        QVERIFY(service.registerService("org.freedesktop.FileManager1"));
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "DesktopTest.moc"
