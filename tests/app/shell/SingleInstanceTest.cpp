#include "SingleInstance.h"

#include "TemporaryDirectory.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarnwick;

class SingleInstanceTest final : public QObject {
    Q_OBJECT

private slots:
    void secondCopyAsksTheFirstToShowItsPanel() {
        TemporaryDirectory directory("tarnwick-instance");
        const auto path = QString::fromStdString(directory.path() + "/instance.socket");
        SingleInstance first(path);
        QCOMPARE(first.claim(), SingleInstance::Role::Primary);
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        // The second copy blocks while it asks, so it runs on its own thread here.
        SingleInstance::Role secondRole = SingleInstance::Role::Alone;
        auto* thread = QThread::create([&] {
            SingleInstance second(path);
            secondRole = second.claim();
        });
        thread->start();
        QTRY_VERIFY(thread->isFinished());
        delete thread;
        QCOMPARE(secondRole, SingleInstance::Role::Secondary);
        QTRY_COMPARE(shown.count(), 1);
    }

    void staleSocketFromACrashIsReplaced() {
        TemporaryDirectory directory("tarnwick-instance");
        const auto path = QString::fromStdString(directory.path() + "/instance.socket");
        // A socket file nobody listens on, as a killed copy leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.toLocal8Bit().constData());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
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
        QVERIFY(!SingleInstance::defaultSocketPath().startsWith(runtime));
        qunsetenv("XDG_RUNTIME_DIR");
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
