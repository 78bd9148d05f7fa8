/*
 * Tests the autostart entry by switching it on and off and reading the file that results. init
 * points XDG_CONFIG_HOME at a new temporary directory before each test, so the user's own entry is
 * not touched and no test sees another's file. Several tests edit the entry by hand between calls,
 * to check what counts as enabled and which files may be rewritten or removed.
 */
#include "model/LaunchAtLogin.h"

#include "support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace tarnwick;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent directories and replaces what the file held. A failed QVERIFY here marks the
// test as failed but returns only from this helper.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class LaunchAtLoginTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> config;

private slots:
    void init() {
        config = std::make_unique<TemporaryDirectory>("tarnwick-autostart");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config->path()));
    }
    void cleanup() { config.reset(); }

    void onAndOffWriteAndRemoveTheEntry() {
        const auto path = LaunchAtLogin::entryPath();
        QVERIFY(path.startsWith(QString::fromStdString(config->path()) + "/autostart/"));
        QVERIFY(path.endsWith(".desktop"));
        QVERIFY(!LaunchAtLogin::isEnabled());

        QCOMPARE(LaunchAtLogin::set(true), std::nullopt);
        QVERIFY(LaunchAtLogin::isEnabled());
        const auto text = read(path);
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // Compares with the bare path, so it holds only while the program's own path needs no
        // quoting or escaping.
        QVERIFY(text.contains("\nExec=" + LaunchAtLogin::program().toUtf8() + "\n"));
        QVERIFY(text.contains("\nX-Tarnwick-Autostart=true\n"));
        // Only the entry itself: the temporary file of the atomic write is gone.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);

        QCOMPARE(LaunchAtLogin::set(false), std::nullopt);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!LaunchAtLogin::isEnabled());
    }

    void hiddenOrElsewhereIsNotEnabled() {
        const auto path = LaunchAtLogin::entryPath();
        QCOMPARE(LaunchAtLogin::set(true), std::nullopt);
        write(path, read(path) + "Hidden=true\n");
        QVERIFY(!LaunchAtLogin::isEnabled()); // the desktop's way of turning it off
        // Undoes the Hidden line and puts /opt/old/ in front of the program, so only the Exec path
        // differs from a working entry. The file is read into a copy because replace changes the
        // array in place.
        write(
            path,
            QByteArray(read(path)).replace("Hidden=true\n", "").replace("Exec=", "Exec=/opt/old/"));
        QVERIFY(!LaunchAtLogin::isEnabled());             // runs another copy of the program
        QCOMPARE(LaunchAtLogin::set(true), std::nullopt); // ours: rewritten
        QVERIFY(LaunchAtLogin::isEnabled());
    }

    void foreignEntryIsLeftAlone() {
        const auto path = LaunchAtLogin::entryPath();
        // Unlike the entry the program writes, this one has no X-Tarnwick-Autostart line.
        const QByteArray foreign = "[Desktop Entry]\nType=Application\nExec=something-else\n";
        write(path, foreign);
        QVERIFY(!LaunchAtLogin::isEnabled());
        const auto error = LaunchAtLogin::set(true);
        QVERIFY(error && error->contains("in the way"));
        QCOMPARE(read(path), foreign);
        // Switching off succeeds although the file stays: the foreign entry does not count as
        // enabled, so there is nothing to turn off.
        QCOMPARE(LaunchAtLogin::set(false), std::nullopt);
        QCOMPARE(read(path), foreign);
    }

    void unwritablePlaceGivesTheError() {
        // The configuration "directory" is a file: nothing can be made under it, whoever runs.
        const auto blocker = QString::fromStdString(config->path() + "/not-a-directory");
        write(blocker, "x");
        // Overrides the value from init for this test only, as init sets it again before the next
        // one.
        qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
        const auto error = LaunchAtLogin::set(true);
        QVERIFY(error.has_value());
        QVERIFY(!error->isEmpty());
        QVERIFY(!LaunchAtLogin::isEnabled());
    }

    void anInheritedAppImageIsNotThisProgram() {
        // Started from a terminal or editor that is itself an AppImage: its $APPIMAGE is an
        // executable file, but this program does not run from it and must not register it.
        const auto other = QString::fromStdString(config->path() + "/My Apps/Editor.AppImage");
        write(other, "#!/bin/sh\n");
        // The file is made executable so that it passes for a real AppImage, and is not turned
        // down merely for lacking that permission.
        QFile(other).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        qputenv("APPIMAGE", other.toUtf8());
        QVERIFY(LaunchAtLogin::program() != other);
        QCOMPARE(LaunchAtLogin::set(true), std::nullopt);
        QVERIFY(!read(LaunchAtLogin::entryPath()).contains("Editor.AppImage"));
        QVERIFY(LaunchAtLogin::isEnabled());
        // init resets only XDG_CONFIG_HOME, so this variable would otherwise carry over into later
        // tests.
        qunsetenv("APPIMAGE");
    }

    void execQuotesAPathThatNeedsIt() {
        // Each pair is a path and its expected Exec argument. A space calls for double quotes, a
        // dollar sign for quotes and a backslash before it, and a percent sign is doubled because
        // a single one starts a field code in desktop entries.
        const QList<std::pair<QString, QString>> cases = {
            {"/usr/bin/tarnwick-tray", "/usr/bin/tarnwick-tray"},
            {"/home/me/My Apps/Tarnwick.AppImage", "\"/home/me/My Apps/Tarnwick.AppImage\""},
            {"/opt/a$b/run", "\"/opt/a\\$b/run\""},
            {"/opt/100%/run", "/opt/100%%/run"},
        };
        for (const auto& [path, argument] : cases)
            QCOMPARE(LaunchAtLogin::execArgument(path), argument);
    }
};

QTEST_MAIN(LaunchAtLoginTest)
#include "LaunchAtLoginTest.moc"
