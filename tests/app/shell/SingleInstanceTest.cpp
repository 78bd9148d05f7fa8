/*
 * Checks how copies of the program settle over one Unix socket which of them is in charge: the
 * first to claim() the path becomes Primary, and a later one asks it to show its panel and becomes
 * Secondary. Some tests play the other copy with raw sockets, where a request is the word show and
 * a newline. The Primary serves its peers from the event loop, so the tests wait with the QTRY
 * macros, which keep that loop turning.
 */
#include "shell/SingleInstance.h"

#include "support/TemporaryDirectory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarnwick;

class SingleInstanceTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;
    QString path;

    sockaddr_un address() const {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.toLocal8Bit().constData());
        return address;
    }

private slots:
    void init() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-instance");
        // Only the name is set here; the socket file appears when a test binds or claims it.
        path = QString::fromStdString(directory->path() + "/instance.socket");
    }
    void cleanup() { directory.reset(); }

    void secondCopyAsksTheFirstToShowItsPanel() {
        SingleInstance first(path);
        QCOMPARE(first.claim(), SingleInstance::Role::Primary);
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        // The second copy blocks while it asks, so it runs on its own thread here.
        SingleInstance::Role secondRole = SingleInstance::Role::Alone;
        // A QObject belongs to the thread that creates it, so the second instance is built, used
        // and destroyed inside this one.
        auto* thread = QThread::create([&] {
            SingleInstance second(path);
            secondRole = second.claim();
        });
        thread->start();
        // Blocking in thread->wait() here would stop the event loop that the first copy needs to
        // answer the second.
        QTRY_VERIFY(thread->isFinished());
        delete thread;
        QCOMPARE(secondRole, SingleInstance::Role::Secondary);
        QTRY_COMPARE(shown.count(), 1);
    }

    void peersAreReadAsTheyWriteWithinBounds() {
        SingleInstance first(path);
        QCOMPARE(first.claim(), SingleInstance::Role::Primary);
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        const auto connected = [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const auto to = address();
            ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            return fd;
        };
        // The other side may have closed already; without MSG_NOSIGNAL such a write would raise
        // SIGPIPE and end the test program.
        const auto send = [](int fd, const QByteArray& bytes) {
            return ::send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()),
                          MSG_NOSIGNAL);
        };
        // Reading gives 0 after an orderly close and ECONNRESET if the other side closed with data
        // unread. A quiet open connection gives EAGAIN, which counts as still held. Peeking
        // without waiting neither blocks nor consumes a byte.
        const auto letGo = [](int fd) {
            char c = 0;
            const auto n = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
            return n == 0 || (n < 0 && errno == ECONNRESET);
        };

        // A peer that has not written yet never holds up the event loop.
        const int slow = connected();
        QElapsedTimer clock;
        clock.start();
        bool ticked = false;
        // This timer can fire only if the loop turns, so a blocking read of the slow peer would
        // show as a late tick.
        QTimer::singleShot(20, this, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(clock.elapsed() < 500);
        send(slow, "sh");
        // The pause lets the first piece be read alone; sent back to back, the two could arrive as
        // one.
        QTest::qWait(50);
        send(slow, "ow\n"); // a request in pieces still counts
        QTRY_COMPARE(shown.count(), 1);

        // One that writes on and on is let go at once; one that stays silent, after a second.
        const int endless = connected();
        // There is no newline in these bytes, so it is their amount that has to end the
        // connection.
        send(endless, QByteArray(4096, 'x'));
        const int silent = connected();
        clock.restart();
        QTRY_VERIFY(letGo(endless));
        QVERIFY(clock.elapsed() < 500);
        // Still inside the silent peer's second, which shows that the endless one was dropped for
        // what it sent and not for its age.
        QVERIFY(!letGo(silent));
        QTRY_VERIFY_WITH_TIMEOUT(letGo(silent), 3000);
        // Still the one request from the slow peer: being let go does not count as asking.
        QCOMPARE(shown.count(), 1);
        for (const int fd : {slow, endless, silent})
            ::close(fd);
    }

    void staleSocketFromACrashIsReplaced() {
        // A socket file nobody listens on, as a killed copy leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto at = address();
        // Binding creates the file and closing the descriptor leaves it behind. A connection to it
        // is refused, and a new bind to the path fails until the file is removed.
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
        ::close(fd);
        QVERIFY(QFile::exists(path));
        SingleInstance instance(path);
        QCOMPARE(instance.claim(), SingleInstance::Role::Primary);
    }

    void runtimeDirectoryMustBePrivate() {
        TemporaryDirectory directory("tarnwick-runtime");
        const auto runtime = QString::fromStdString(directory.path());
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        ::chmod(directory.path().c_str(), 0700);
        QVERIFY(SingleInstance::defaultSocketPath().startsWith(runtime + "/"));
        QVERIFY(SingleInstance::defaultSocketPath().endsWith(".socket"));
        ::chmod(directory.path().c_str(), 0777); // others may write here: not used
        // The same directory was accepted with mode 0700, so the permissions alone make the path
        // move elsewhere.
        QVERIFY(!SingleInstance::defaultSocketPath().startsWith(runtime));
        qunsetenv("XDG_RUNTIME_DIR");
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
